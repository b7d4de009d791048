#include "core/util/programinfo.h"
