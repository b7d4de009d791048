#include "core/online/background.h"

#include <QEventLoop>
#include <QThread>
#include <exception>
#include <memory>

namespace online {

void runOffUiThread(const std::function<void()>& work) {
  std::exception_ptr failure;
  QEventLoop loop;
  std::unique_ptr<QThread> thread(QThread::create([&work, &failure] {
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
  }));
  // Queued to this thread: a worker that ends before exec() still ends the loop.
  QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
  thread->start();
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  thread->wait();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace online
