#pragma once
// The letter case the store asks for a customer or supplier field (TqzConfig.CamposCliCC, lines
// "Nome=1": 1 upper case, 2 lower case, anything else as typed), applied as the user types.
#include <QString>

class QLineEdit;
class QPlainTextEdit;

void AplicaCaixaCampo(QLineEdit *aEditor, const QString &aCampo);
void AplicaCaixaCampo(QPlainTextEdit *aEditor, const QString &aCampo);
