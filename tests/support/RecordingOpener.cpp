// An opener for the tests (PPR_OPEN_COMMAND="ppr_recording_opener MARKER"): writes the last of its
// arguments, the file it was asked to open, into MARKER as UTF-8, and ends. Qt reads the arguments
// from the wide command line on Windows, so that every letter arrives.
#include <QCoreApplication>
#include <QFile>
#include <QStringList>

int main(int argc, char** argv) {
  const QCoreApplication application(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() < 3) return 2;
  QFile marker(args[1]);
  if (!marker.open(QIODevice::WriteOnly)) return 3;
  marker.write(args.last().toUtf8());
  return 0;
}
