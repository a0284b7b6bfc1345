/*
 * Refills a printer combo box and selects an entry by name, ignoring case.
 */
#include "printing/ListaImpressoras.h"

#include <QComboBox>

#include "platform/device/PrinterList.h"

void PreencheImpressoras(QComboBox &aCombo, const QString &aConfigurada) {
    const QStringList impressoras = qz::device::printerNames();
    aCombo.clear();
    aCombo.addItems(impressoras);
    const auto indice = [&impressoras](const QString &nome) {
        // An empty name matches nothing, so a blank setting falls through to the default printer.
        for (int k = 0; k < impressoras.size(); ++k)
            if (!nome.isEmpty() && impressoras[k].compare(nome, Qt::CaseInsensitive) == 0) return k;
        return -1;
    };
    int i = indice(aConfigurada.trimmed());
    if (i < 0) i = indice(qz::device::defaultPrinter());
    // An index of -1 leaves the combo box without a selection.
    aCombo.setCurrentIndex(i);
}
