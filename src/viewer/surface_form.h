#pragma once
#include <QColor>
#include <QImage>
#include <QWidget>

namespace mxz {

// The image control of a drawing surface: paints its bitmap at scale 1 at a
// given place, shifted by the scroll offset; the rest takes the background
// colour.  Clicks go through to the window.
class ImageSurface : public QWidget
{
public:
    explicit ImageSurface(QWidget* parent = nullptr);

    void set_image(const QImage* image) { image_ = image; }
    void set_place(QPoint p) { place_ = p; }
    QPoint place() const { return place_; }
    void set_decalage(QPoint d) { decalage_ = d; }
    QPoint decalage() const { return decalage_; }
    void set_fond(const QColor& c) { fond_ = c; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    const QImage* image_ = nullptr;
    QPoint place_;
    QPoint decalage_;
    QColor fond_ = Qt::black;
};

// A label whose text can be turned a quarter turn either way.
class EtiquetteRotative : public QWidget
{
public:
    explicit EtiquetteRotative(QWidget* parent = nullptr);

    void set_texte(const QString& t);
    const QString& texte() const { return texte_; }
    // 0, 90 or 270 degrees.
    void set_angle(int a);
    int angle() const { return angle_; }
    // Size of the text in the label's font, before turning.
    QSize mesure() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString texte_;
    int angle_ = 0;
};

} // namespace mxz
