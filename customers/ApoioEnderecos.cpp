/*
 * Gives the address screens the open data module, or an exception in its place, and builds their
 * command buttons.
 */
#include "customers/ApoioEnderecos.h"

#include <stdexcept>

#include <QPushButton>

#include "shell/Dados.h"

TDados &DadosEnderecos() {
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) throw std::runtime_error("O banco de dados da loja não está aberto");
    return *d;
}

QPushButton *ComandoEndereco(QWidget *aDono, const QString &aTexto, const char *aNome) {
    auto *b = new QPushButton(aTexto, aDono);
    b->setObjectName(QString::fromLatin1(aNome));
    b->setFlat(true);
    // Otherwise Enter in a dialog could press this button.
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
