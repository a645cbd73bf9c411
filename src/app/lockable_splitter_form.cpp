#include "app/lockable_splitter_form.h"

namespace mxz {

namespace {

// Refuses to be shown while its splitter is locked.
class LockableHandle : public QSplitterHandle
{
public:
    using QSplitterHandle::QSplitterHandle;
    void setVisible(bool visible) override
    {
        const auto* s = static_cast<const LockableSplitter*>(splitter());
        QSplitterHandle::setVisible(visible && !(s && s->handles_locked()));
    }
};

} // namespace

QSplitterHandle* LockableSplitter::createHandle()
{
    return new LockableHandle(orientation(), this);
}

void LockableSplitter::set_handles_locked(bool locked)
{
    if (locked_ == locked)
        return;
    locked_ = locked;
    if (locked)
        for (int i = 0; i < count(); ++i)
            handle(i)->hide();
    // Lays the children out again; unlocked handles come back where due.
    refresh();
}

} // namespace mxz
