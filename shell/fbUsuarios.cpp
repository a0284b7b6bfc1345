/*
 * Shows the data module's cached users in a grid and runs the commands on the selected one. The
 * grid holds a snapshot of mtUsuario, so PosicionaTabela must put that table on the selected user
 * before a command reads its fields. Deletion and deactivation go through the client object from
 * CM(), and FiltraDados then rebuilds the snapshot and restores the selection. The same refresh
 * follows the UsuarioAtualizado signal. Commands run inside protegido, which turns an exception
 * into a message.
 */
#include "shell/fbUsuarios.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "objects/qzCompCliente.h"
#include "objects/qzErros.h"
#include "platform/db/Field.h"
#include "platform/db/MemTable.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MessageBoxes.h"
#include "shell/BotaoBarra.h"
#include "shell/Dados.h"
#include "shell/FrmUsuario.h"
#include "shell/MostraExcecao.h"

namespace {

// Positions inside a snapshot row, used by the cell hook, the painter and the lookups.
// listaUsuarios assigns the column definitions by these names but lists the row values in plain
// order, so a change here must be made in both places, and in the size of campos.
enum ColunaLista { cUsername, cNome, cAdmin, cInativo, cUsuario };

// Every command here may be refused by the server or a guard: its message, and the list stays.
template <class F> void protegido(QWidget *dono, const char *contexto, F &&f) {
    try {
        f();
    } catch (const std::exception &e) {
        MostraExcecao(dono, QString::fromLatin1(contexto), e);
    }
}

// Walks the whole table and leaves its cursor past the last record. FiltraDados puts it back on a
// user through Seleciona or PosicionaTabela.
qz::widgets::GridSnapshot listaUsuarios(qz::db::MemTable &mt) {
    using qz::db::ColumnDef;
    using qz::db::FieldType;
    std::vector<ColumnDef> campos(5);
    campos[cUsername] = {QStringLiteral("Username"), FieldType::WideString, 40};
    campos[cNome] = {QStringLiteral("Nome"), FieldType::WideString, 50};
    campos[cAdmin] = {QStringLiteral("Admin"), FieldType::Bool};
    campos[cInativo] = {QStringLiteral("Inativo"), FieldType::Bool};
    campos[cUsuario] = {QStringLiteral("Usuario"), FieldType::WideString, 100};
    std::vector<qz::widgets::GridSnapshot::Row> linhas;
    // A closed table gives a list with its columns but no rows.
    if (mt.isOpen())
        for (mt.first(); !mt.eof(); mt.next()) {
            const QString username = mt.field(QStringLiteral("Username")).asString();
            const QString nome = mt.field(QStringLiteral("Nome")).asString();
            // The last value is the text the grid shows. Username also stays in a column of its
            // own, because the lookups compare it exactly.
            linhas.push_back({username, nome, mt.field(QStringLiteral("Admin")).asBool(),
                              mt.field(QStringLiteral("Inativo")).asBool(),
                              nome + QStringLiteral(" (") + username + QStringLiteral(")")});
        }
    return {std::move(campos), std::move(linhas)};
}

} // namespace

TfbUsuarios::TfbUsuarios(QWidget *AOwner) : TFrmBase(AOwner) {
    setObjectName(QStringLiteral("fbUsuarios"));
    cmClonar = BarMgrBar1->addLargeButton(QStringLiteral("cmClonar"), QStringLiteral("Clonar Usuário"));
    cmDesativar =
        BarMgrBar1->addLargeButton(QStringLiteral("cmDesativar"), QStringLiteral("Desativar Usuário"));
    cmReativar = BarMgrBar1->addLargeButton(QStringLiteral("cmReativar"), QStringLiteral("Reativar Usuário"));
    MostraBotaoBarra(cmPeriodo, false);

    grid = new qz::widgets::DataGrid(panPri);
    grid->setObjectName(QStringLiteral("gridUsuarios"));
    panPri->layout()->addWidget(grid);
    grid->setColumns(
        {qz::widgets::GridColumn::make(QStringLiteral("Usuario"), QStringLiteral("Usuário"), 320)});
    grid->setGroupBoxVisible(false);
    grid->setFooterVisible(false);
    grid->setCellHook([](const qz::widgets::GridModel &m, int linha, int, qz::widgets::CellStyle &estilo) {
        estilo.bold = m.snapshot().row(linha)[cAdmin].toBool();
    });
    grid->setCellPainter([this](const qz::widgets::CellDrawInfo &info) {
        // The displayed row can differ from the snapshot row, for instance after sorting, so it is
        // mapped first; a negative result has no user behind it.
        const int linha = grid->model()->dataRowOf(info.index);
        if (linha < 0) return false;
        const auto &row = grid->model()->snapshot().row(linha);
        const QIcon icone = QApplication::style()->standardIcon(
            row[cInativo].toBool() ? QStyle::SP_DialogCancelButton : QStyle::SP_DialogApplyButton);
        QPainter &p = *info.painter;
        if (info.selected) p.fillRect(info.rect, QApplication::palette().color(QPalette::Highlight));
        // The icon is at most 16 pixels and shrinks in a low row: a content height of 24 gives 16
        // and text starting at 20, a height of 12 gives 12 and text starting at 16.
        const int lado = qMin(16, info.contentRect.height());
        icone.paint(&p, QRect(info.contentRect.left(), info.contentRect.center().y() - lado / 2, lado, lado));
        QFont fonte = p.font();
        fonte.setBold(row[cAdmin].toBool());
        // The painter goes on to other cells, so the font and pen set below must be undone by
        // restore.
        p.save();
        p.setFont(fonte);
        p.setPen(QApplication::palette().color(info.selected ? QPalette::HighlightedText : QPalette::Text));
        p.drawText(info.contentRect.adjusted(lado + 4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, info.text);
        p.restore();
        return true;
    });

    connect(cmNovo, &QToolButton::clicked, this, [this] { cmNovoClick(); });
    connect(cmEditar, &QToolButton::clicked, this, [this] { cmEditarClick(); });
    connect(cmApagar, &QToolButton::clicked, this, [this] { cmApagarClick(); });
    connect(cmClonar, &QToolButton::clicked, this, [this] { cmClonarClick(); });
    connect(cmDesativar, &QToolButton::clicked, this, [this] { cmDesativarClick(); });
    connect(cmReativar, &QToolButton::clicked, this, [this] { cmReativarClick(); });
    connect(grid, &qz::widgets::DataGrid::rowActivated, this, [this](int) { cmEditarClick(); });
    connect(grid, &qz::widgets::DataGrid::currentRowChanged, this, [this](int) { AjustaComandosLinha(); });
    // Queued, so the list is rebuilt from the event loop and not inside the call that emitted the
    // signal, where moving the cursor of mtUsuario could disturb code still reading it.
    if (TDados *d = TDados::Dados())
        connect(
            d, &TDados::UsuarioAtualizado, this, [this](const QString &) { FiltraDados(); },
            Qt::QueuedConnection);
}

void TfbUsuarios::FiltraDados() {
    TDados *d = TDados::Dados();
    // Taken before the snapshot is replaced; afterwards the same row number may belong to another
    // user.
    const QString atual = UsernameAtual();
    grid->setSnapshot(d ? listaUsuarios(d->mtUsuario()) : qz::widgets::GridSnapshot());
    // When nothing was selected or the user can no longer be found, the first row in grid order is
    // taken. The row count is tested because front() needs a non-empty list.
    if ((atual.isEmpty() || !Seleciona(atual)) && grid->model()->snapshot().rowCount() > 0) {
        grid->setCurrentDataRow(grid->model()->orderedRows().front());
        PosicionaTabela();
    }
    AjustaComandosLinha();
}

QString TfbUsuarios::UsernameAtual() const {
    const int linha = grid->currentDataRow();
    return linha < 0 ? QString() : grid->model()->snapshot().row(linha)[cUsername].toString();
}

bool TfbUsuarios::Seleciona(const QString &aUsername) {
    const qz::widgets::GridSnapshot &s = grid->model()->snapshot();
    // The comparison is exact, including case. The grid has already moved when PosicionaTabela
    // then returns false.
    for (int r = 0; r < s.rowCount(); ++r)
        if (s.row(r)[cUsername].toString() == aUsername) {
            grid->setCurrentDataRow(r);
            return PosicionaTabela();
        }
    return false;
}

bool TfbUsuarios::PosicionaTabela() {
    TDados *d = TDados::Dados();
    const QString u = UsernameAtual();
    // The order of the tests matters: the data module must exist and its table be open before
    // locate is called. The result is false, too, when the user has left the table since the last
    // snapshot.
    return d && !u.isEmpty() && d->mtUsuario().isOpen() &&
           d->mtUsuario().locate(QStringLiteral("Username"), {u});
}

void TfbUsuarios::AjustaComandosLinha() {
    const int linha = grid->currentDataRow();
    // Without a current row this is false, so cmDesativar is shown and cmReativar hidden; the two
    // are never shown together.
    const bool inativo = linha >= 0 && grid->model()->snapshot().row(linha)[cInativo].toBool();
    MostraBotaoBarra(cmDesativar, !inativo);
    MostraBotaoBarra(cmReativar, inativo);
    AtualizaDireitos();
}

void TfbUsuarios::AtualizaDireitos() {
    TFrmBase::AtualizaDireitos();
    TDados *d = TDados::Dados();
    // The current user is asked for only when the client is active.
    const bool admin = d && d->CM().Ativo() && d->CM().UsuarioAtual().Admin();
    cmDesativar->setEnabled(admin);
    cmReativar->setEnabled(admin);
}

void TfbUsuarios::cmNovoClick() {
    protegido(this, "cmNovo", [this] {
        if (TFrmUsuario::Incluir(this)) FiltraDados();
    });
}

void TfbUsuarios::cmEditarClick() {
    protegido(this, "cmEditar", [this] {
        // Editar is passed no user, so mtUsuario has to stand on the chosen one first.
        if (!PosicionaTabela()) return;
        if (TFrmUsuario::Editar(this)) FiltraDados();
    });
}

void TfbUsuarios::cmClonarClick() {
    protegido(this, "cmClonar", [this] {
        TDados *d = TDados::Dados();
        if (!d || !PosicionaTabela()) return;
        qz::db::MemTable &lista = d->mtUsuario();
        if (lista.field(QStringLiteral("Inativo")).asBool())
            throw EVeltrin(QStringLiteral("Não é possível realizar o clone de um unsuário inativo."));
        qz::db::MemTable &clone = d->mtCloneUsuario();
        if (!clone.isOpen()) clone.open();
        // The clone table belongs to the data module and may still hold the previous copy;
        // emptying it leaves the selected user's copy as the single record.
        clone.emptyTable();
        clone.append();
        // Must stand between append and post, since fields can be written only while a record is
        // being inserted or edited.
        TDados::CopiaCampos(lista, clone);
        clone.post();
        if (TFrmUsuario::incluirClone(this)) FiltraDados();
    });
}

void TfbUsuarios::cmApagarClick() {
    protegido(this, "cmApagar", [this] {
        TDados *d = TDados::Dados();
        if (!d || !PosicionaTabela()) return;
        TClienteVeltrin &cm = d->CM();
        qz::db::MemTable &lista = d->mtUsuario();
        // Copied before the question: while that is open, a queued refresh may move the table's
        // cursor, so later steps use this name and not the current record.
        const QString username = lista.field(QStringLiteral("Username")).asString();
        // An inactive administrator cannot log in to take over: only the active ones count.
        if (lista.field(QStringLiteral("Admin")).asBool() &&
            !lista.field(QStringLiteral("Inativo")).asBool() && cm.Usuarios().AdminAtivos() < 2)
            throw EVeltrin(QStringLiteral("Não é possível apagar o único usuário administrador do sistema"));
        cmApagar->setEnabled(false);
        // The destructor enables the button again on every way out: a refused question, an
        // exception from ApagaObj or the normal end.
        struct Reabilita {
            QToolButton *b;
            ~Reabilita() { b->setEnabled(true); }
        } reabilita{cmApagar};
        if (!SimNaoWnd(QStringLiteral("Confirma a exclusão de ") +
                           lista.field(QStringLiteral("Nome")).asString() + QStringLiteral("?"),
                       this, true))
            return;
        // Looked up only after the answer, because the user may have disappeared meanwhile; then
        // the list is just refreshed.
        if (TqzUsuario *u = cm.Usuarios().GetUsuarioPorUsername(username)) cm.ApagaObj(*u);
        FiltraDados();
    });
}

// Shared by cmDesativarClick and cmReativarClick, whose protegido shows whatever is thrown here.
// Reactivating skips the administrator count, since it cannot lower it.
void TfbUsuarios::MudaInativo(bool aInativo) {
    TDados *d = TDados::Dados();
    if (!d || !PosicionaTabela()) return;
    TClienteVeltrin &cm = d->CM();
    qz::db::MemTable &lista = d->mtUsuario();
    const QString username = lista.field(QStringLiteral("Username")).asString();
    const QString nome = lista.field(QStringLiteral("Nome")).asString();
    if (aInativo) {
        // The count still includes this user: with 2 active administrators one remains afterwards,
        // with 1 the change is refused.
        if (lista.field(QStringLiteral("Admin")).asBool() && cm.Usuarios().AdminAtivos() < 2) {
            MsgInfo(QStringLiteral("Não é permitido inativar todos administradores do QEL"));
            return;
        }
        if (!SimNaoWnd(QStringLiteral("Deseja realmente desativar o usuário %1?").arg(nome) +
                           QStringLiteral(
                               "\r\n\r\nUsuários inativos não podem acessar o QEL ou fazer novas vendas."),
                       this, true))
            return;
    } else if (!SimNaoWnd(QStringLiteral("Deseja realmente reativar o usuário %1?").arg(nome), this, false)) {
        return;
    }
    TqzUsuario *u = cm.Usuarios().GetUsuarioPorUsername(username);
    if (!u) return;
    u->AtualizaCache();
    u->SetInativo(aInativo);
    // The object comes from the client's own user list, so a failed save must not leave the new
    // state in memory. Reverte takes it back, and the exception travels on to be shown; the list
    // is rebuilt only after a successful save.
    try {
        cm.SalvaAlteracoesObj(*u, false);
    } catch (...) {
        u->Reverte();
        throw;
    }
    FiltraDados();
}

void TfbUsuarios::cmDesativarClick() {
    protegido(this, "cmDesativar", [this] { MudaInativo(true); });
}

void TfbUsuarios::cmReativarClick() {
    protegido(this, "cmReativar", [this] { MudaInativo(false); });
}
