#pragma once
#include "about/picture_window_form.h"

#include <QUrl>

#include <functional>

namespace mxz {

// The about box: the program's name, version, a freeware notice, a
// disclaimer, the translation credit, and two labels that open the mail
// program and the web site.
class TInfos : public PictureWindow
{
    Q_OBJECT
public:
    explicit TInfos(QWidget* parent = nullptr);

    static constexpr const char* kVersion = "3.1.2";

    // The current interface language; the web address depends on it.
    std::function<QString()> langue;
    // Opens an address with the desktop's program for it.
    std::function<void(const QUrl&)> ouvrir_url;

    static QUrl adresse_mail();
    static QUrl adresse_web(const QString& langue);

    QLabel* Label7 = nullptr;  // name
    QLabel* Label6 = nullptr;  // version
    QLabel* Label8 = nullptr;  // freeware notice
    QLabel* Label9 = nullptr;  // mail
    QLabel* Label10 = nullptr; // web
    QLabel* Label2 = nullptr;  // disclaimer
    QLabel* Label14 = nullptr;
    QLabel* lb_language = nullptr; // translation credit

    void Label9Click();
    void Label10Click();

protected:
    void dessiner(QPainter& p) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
};

} // namespace mxz
