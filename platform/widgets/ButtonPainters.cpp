/*
 * Keeps one program-wide map from painter name to border colour and draws the buttons that carry
 * such a name. apply() writes the name into a dynamic property of the button and hands it the
 * shared proxy style. On each paint drawPrimitive() reads the property back and looks the colour
 * up again, so a colour registered later shows at the button's next repaint.
 */
#include "platform/widgets/ButtonPainters.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOptionButton>

namespace qz::widgets {

namespace {

QHash<QString, QColor> &painters() {
    static QHash<QString, QColor> map{{QStringLiteral("QelBotaoAzul"), QColor()},
                                      {QStringLiteral("QelBotaoAzul2"), QColor(61, 119, 177)},
                                      {QStringLiteral("QelBotaoVerde"), QColor(45, 209, 172)}};
    return map;
}

} // namespace

void ButtonPainters::registerPainter(const QString &name, const QColor &border) {
    painters().insert(name, border);
}

void ButtonPainters::unregisterPainter(const QString &name) {
    painters().remove(name);
}

bool ButtonPainters::isRegistered(const QString &name) {
    return painters().contains(name);
}

QColor ButtonPainters::borderColor(const QString &name) {
    const auto it = painters().constFind(name);
    if (it == painters().constEnd()) return {};
    // The highlight colour is looked up at each call instead of being stored, so it follows a
    // change of the application palette.
    return it->isValid() ? *it : QApplication::palette().color(QPalette::Highlight);
}

QStyle *ButtonPainters::style() {
    static QPointer<QStyle> s;
    // The QPointer turns null when the application object deletes the style, so a later
    // application object gets a new one.
    if (!s) {
        // Fusion draws the same on every desktop; the application object owns the style.
        s = new ButtonPainterStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        s->setParent(qApp);
    }
    return s;
}

void ButtonPainters::apply(QAbstractButton *button, const QString &name) {
    if (!button || !isRegistered(name)) return;
    button->setProperty(Property, name);
    // setStyle() takes no ownership, which is what lets one style serve all these buttons.
    button->setStyle(style());
    button->update();
}

void ButtonPainterStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                                       QPainter *painter, const QWidget *widget) const {
    const QString name = widget ? widget->property(ButtonPainters::Property).toString() : QString();
    if (name.isEmpty() || !ButtonPainters::isRegistered(name)) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    switch (element) {
    case PE_PanelButtonCommand:
    case PE_PanelButtonBevel: {
        const QRect r = option->rect;
        // State_On makes a checked button look held down; pressed wins over hover.
        const bool pressed = option->state & (State_Sunken | State_On);
        const bool hot = option->state & State_MouseOver;
        QColor fill = option->palette.color(QPalette::Button);
        if (pressed)
            fill = fill.darker(110);
        else if (hot)
            fill = fill.lighter(106);
        painter->save();
        painter->fillRect(r, fill);
        painter->setPen(ButtonPainters::borderColor(name));
        painter->setBrush(Qt::NoBrush);
        // A 1-pixel pen draws one pixel past the rectangle's width and height, hence the -1: for
        // 100 x 30 the outer frame covers columns 0 to 99, the inner one 1 to 98.
        painter->drawRect(r.adjusted(0, 0, -1, -1));
        const auto *b = qstyleoption_cast<const QStyleOptionButton *>(option);
        if (b && (b->features & QStyleOptionButton::DefaultButton))
            painter->drawRect(r.adjusted(1, 1, -2, -2));
        painter->restore();
        return;
    }
    // Left undrawn: the second frame above already marks the default button.
    case PE_FrameDefaultButton:
    case PE_FrameButtonBevel:
        return;
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

} // namespace qz::widgets
