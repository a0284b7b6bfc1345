#pragma once
// The printer choice of the print dialogs: this computer's printers, the configured one chosen, else the
// system's default wherever it stands in the list (the first place included); none when neither is there.
#include <QString>

class QComboBox;

void PreencheImpressoras(QComboBox &aCombo, const QString &aConfigurada);
