/*
 * Sets one locale on the box at construction, so the number shown and the number typed both go by
 * the same separator.
 */
#include "platform/widgets/DecimalSpinBox.h"

#include "platform/core/NumberLocale.h"

namespace qz::widgets {

DecimalSpinBox::DecimalSpinBox(QChar decimalSeparator, QWidget *parent) : QDoubleSpinBox(parent) {
    setLocale(localeFor(decimalSeparator));
}

QLocale DecimalSpinBox::localeFor(QChar decimalSeparator) {
    QLocale l = numberLocale();
    // A null QChar keeps numberLocale(); ',' against a locale that uses '.' takes the Brazilian
    // one.
    if (!decimalSeparator.isNull() && l.decimalPoint() != QString(decimalSeparator))
        l = decimalSeparator == u',' ? QLocale(QLocale::Portuguese, QLocale::Brazil) : QLocale::c();
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l;
}

} // namespace qz::widgets
