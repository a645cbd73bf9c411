#pragma once
#include <QObject>

class QSocketNotifier;

namespace mxz {

// Turns SIGTERM and SIGINT into a Qt signal delivered on the event loop, so
// the program ends through its ordinary shutdown (settings saved, work
// folder emptied) instead of dying mid-write.  One instance per process.
class ShutdownSignals : public QObject
{
    Q_OBJECT
public:
    explicit ShutdownSignals(QObject* parent = nullptr);
    ~ShutdownSignals() override;

signals:
    void requested();

private:
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace mxz
