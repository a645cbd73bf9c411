#pragma once
#include <QSplitter>

namespace mxz {

// A splitter whose handles can be locked: a locked handle stays hidden, so it
// can be neither seen nor dragged, even when the splitter lays its children
// out again (a plain splitter shows its handles anew at each layout pass).
class LockableSplitter : public QSplitter
{
    Q_OBJECT
public:
    using QSplitter::QSplitter;

    void set_handles_locked(bool locked);
    bool handles_locked() const { return locked_; }

protected:
    QSplitterHandle* createHandle() override;

private:
    bool locked_ = false;
};

} // namespace mxz
