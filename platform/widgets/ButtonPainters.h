#pragma once
// Named button painters that forms pick by name: a flat button with a 1-pixel border of the painter's colour
// and, for the default button, a second frame 1 pixel inside. "QelBotaoAzul" takes the system highlight
// colour, "QelBotaoAzul2" (61, 119, 177), "QelBotaoVerde" (45, 209, 172). Drawn by one proxy style that reads
// the painter name a button carries.
#include <QColor>
#include <QProxyStyle>
#include <QString>

class QAbstractButton;

namespace qz::widgets {

class ButtonPainters {
public:
    static constexpr const char *Property = "qzButtonPainter";

    // An invalid colour stands for the system highlight colour.
    static void registerPainter(const QString &name, const QColor &border);
    static void unregisterPainter(const QString &name);
    static bool isRegistered(const QString &name);
    static QColor borderColor(const QString &name); // invalid when not registered
    // Gives the button the painter (an unknown name leaves it as it is).
    static void apply(QAbstractButton *button, const QString &name);
    static QStyle *style();
};

class ButtonPainterStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
};

} // namespace qz::widgets
