#pragma once
#include <QLabel>
#include <QTimer>
#include <QWidget>

namespace mxz {

// The splash shown while the catalogue loads: a picture with a line of
// progress dots.  It cannot be closed by the user.
class TIntro : public QWidget
{
    Q_OBJECT
public:
    explicit TIntro(QWidget* parent = nullptr);

    QLabel* loading = nullptr;
    QTimer* Timer_Splash = nullptr;

    // Places the picture, the panel and the progress label.
    void init_intro();

signals:
    // The splash has painted: the long start-up work may begin.
    void splash_ready();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    QLabel* image_ = nullptr;
};

} // namespace mxz
