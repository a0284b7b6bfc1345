#pragma once
// A number box with decimals that shows and reads the decimal separator it is given (the store's), whatever
// the system's locale: Qt's own box follows the widget's locale, which is C on a bare session and may differ
// from the store's format. It shows no thousands separators.
#include <QChar>
#include <QDoubleSpinBox>
#include <QLocale>

namespace qz::widgets {

class DecimalSpinBox : public QDoubleSpinBox {
public:
    // QChar() for the separator of qz::numberLocale().
    explicit DecimalSpinBox(QChar decimalSeparator, QWidget *parent = nullptr);

    // qz::numberLocale() when its decimal separator is the one given, else a locale whose is; without
    // thousands separators.
    static QLocale localeFor(QChar decimalSeparator);
};

} // namespace qz::widgets
