#pragma once
// The "Categoria" field of the payables' forms: an editable list of the active categories and the link
// "Remover Categoria", shown while the text is not empty, that makes the category inactive.
class QComboBox;
class QPushButton;
class QWidget;

struct CampoCategoria {
    QComboBox *Combo;
    QPushButton *Remover;
};

CampoCategoria CriaCampoCategoria(QWidget *aDono);
// The list reloaded, the typed text kept.
void RecarregaCategorias(QComboBox *aCombo);
