#pragma once

#include <QString>

namespace util {

enum class DialogType { Warning, Error, Information, Confirmation, Custom };
enum class DialogButton { Yes, No, Ok, Cancel, Abort, Retry, Ignore, All, NoToAll, YesToAll, Help };

// Captions and button texts of the message dialogs, for the running program.
QString dialogCaption(DialogType type);
QString dialogButtonText(DialogButton button);

// 1 German, 2 Italian; any other value changes nothing.
void setDialogLanguage(int language);

}  // namespace util
