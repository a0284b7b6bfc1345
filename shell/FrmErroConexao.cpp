/*
 * Shows a fixed list of hints after a failed connection and closes with Ok. Mostrar is the usual
 * way in: it builds the dialog on the stack and returns once the user has closed it.
 */
#include "shell/FrmErroConexao.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrmErroConexao::TFrmErroConexao(QWidget *parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("FrmErroConexao"));
    setWindowTitle(QStringLiteral("Falha na conexão"));

    auto *layout = new QVBoxLayout(this);
    // Each pair is an object name and its text, and the order here is the order on screen.
    const QList<std::pair<const char *, QString>> linhas = {
        {"lbTitulo", QStringLiteral("Não foi possível conectar ao servidor QEL")},
        {"lbCaminhos", QStringLiteral("Tente os caminhos abaixo:")},
        {"lbPasso1", QStringLiteral("1. Certifique-se que o QelServ esteja em execução;")},
        {"lbPasso2", QStringLiteral("2. Na tela de login selecione corretamente o local onde o QelServ está "
                                    "instalado;")},
        {"lbPasso3", QStringLiteral("3. Certifique-se que sua rede local esteja funcionando corretamente.")},
    };
    for (const auto &[nome, texto] : linhas) {
        auto *l = new QLabel(texto, this); // owned by the dialog
        l->setObjectName(QString::fromLatin1(nome));
        l->setWordWrap(true);
        layout->addWidget(l);
    }
    // The loop keeps no pointers, so the title is found by its object name. That name must stay
    // the same in the table above, as the result is used without a null test.
    auto *titulo = findChild<QLabel *>(QStringLiteral("lbTitulo"));
    QFont negrito = titulo->font();
    negrito.setBold(true);
    titulo->setFont(negrito);

    auto *btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    setConfirmButton(btnOk);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnOk);
    layout->addLayout(botoes);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
}

void TFrmErroConexao::Mostrar(QWidget *parent) {
    TFrmErroConexao dlg(parent);
    dlg.runModal();
}
