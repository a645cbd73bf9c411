#pragma once
#include "about/picture_window_form.h"

namespace mxz {

// The help window: short notes on how folders of albums form Series.
class Tapropos : public PictureWindow
{
    Q_OBJECT
public:
    explicit Tapropos(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label7 = nullptr;

protected:
    void dessiner(QPainter& p) override;
};

} // namespace mxz
