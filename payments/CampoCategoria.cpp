/*
 * Builds the editable category box with its remove button and refills the list from the store's
 * database. The button's visibility follows the text through a signal, so code that changes the
 * text needs no extra step to show or hide it.
 */
#include "payments/CampoCategoria.h"

#include <exception>

#include <QComboBox>
#include <QPushButton>

#include "payments/CategoriasCP.h"
#include "payments/DadosAbertos.h"
#include "platform/widgets/MessageBoxes.h"

CampoCategoria CriaCampoCategoria(QWidget *aDono) {
    CampoCategoria c{new QComboBox(aDono), new QPushButton(QStringLiteral("Remover Categoria"), aDono)};
    c.Combo->setObjectName(QStringLiteral("cbCategoria"));
    c.Combo->setEditable(true);
    c.Remover->setObjectName(QStringLiteral("btnRemoverCategoria"));
    c.Remover->setFlat(true);
    c.Remover->setAutoDefault(false);
    QObject::connect(c.Combo, &QComboBox::editTextChanged, c.Remover,
                     [b = c.Remover](const QString &t) { b->setVisible(!t.trimmed().isEmpty()); });
    QObject::connect(c.Remover, &QPushButton::clicked, c.Combo, [cb = c.Combo] {
        // Errors are shown here because an exception must not leave a slot and pass through Qt's
        // event loop.
        try {
            qz::payments::RemoveCategoria(DadosAbertos().Db(), cb->currentText().trimmed());
            RecarregaCategorias(cb);
            // Comes after the reload, which puts the old text back; emptying the text also hides
            // the button.
            cb->setEditText(QString());
        } catch (const std::exception &e) {
            MsgInfo(QString::fromUtf8(e.what()));
        }
    });
    return c;
}

void RecarregaCategorias(QComboBox *aCombo) {
    // Saved first, since clear() also empties the edit text and addItems may select an entry.
    const QString texto = aCombo->currentText();
    aCombo->clear();
    aCombo->addItems(qz::payments::CategoriasAtivas(DadosAbertos().Db()));
    aCombo->setEditText(texto);
}
