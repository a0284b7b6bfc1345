/*
 * Edits one user in a modal form: identity, password, e-mail, administrator flag, discount limit
 * and a tree of rights. Two memory tables hold the work, one row for the user and one row per
 * visible right, while FItens keeps the rights as text. A static entry point prepares the form for
 * a new, cloned or selected user and then runs it. PostaEdicoes has to run before Salvar, which
 * takes the edited values from the tables. Salvar fills a copy of the user and updates the cached
 * one only after the save has gone through.
 */
#include "shell/FrmUsuario.h"

#include <vector>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "cloud/qzMetrics.h"
#include "objects/CatalogoDireitos.h"
#include "objects/FormatSettings.h"
#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzDireitos.h"
#include "objects/qzErros.h"
#include "objects/qzNXServRemoto.h"
#include "objects/qzUsuario.h"
#include "platform/db/Field.h"
#include "platform/db/MemTable.h"
#include "platform/widgets/DecimalSpinBox.h"
#include "shell/Dados.h"
#include "shell/FrmAlteraSenha.h"
#include "shell/FrmPri.h"

namespace {

// A hidden column that carries the number of the group or right as text. It links a tree node to
// its row in FmtAcesso, since the captions hold only a position or a letter.
constexpr int ColunaNumero = 1;
const QString CaptionAdmin =
    QStringLiteral("Usuário Administrador. Não é necessário marcar os direitos abaixo");
const QString CaptionDireitos = QStringLiteral("Marque os itens que esse usuário tem direito de acessar:");

// Throws when there is no data module, so callers can use the reference without a check.
TDados &dados() {
    TDados *d = TDados::Dados();
    if (!d) throw EVeltrin(QStringLiteral("Não há conexão com o servidor"));
    return *d;
}

bool paisBrasil() {
    return ConfigGlobal().PaisBrasil();
}

// The editor is modal and freed when it closes; an exception while preparing it goes on to the caller.
template <class Prepara> bool mostra(QWidget *AOwner, Prepara prepara) {
    TFrmUsuario frm(AOwner);
    prepara(frm);
    return frm.runModal();
}

} // namespace

// The order matters: MontaDireitos fills both FmtAcesso and the tree, so the fields and the
// controls must exist before it runs. It also opens FmtAcesso; FmtUsuario is opened last, ready
// for the Prepara methods.
TFrmUsuario::TFrmUsuario(QWidget *AOwner) : TFrmBaseCadastro(AOwner) {
    setObjectName(QStringLiteral("FrmUsuario"));
    setWindowTitle(QStringLiteral("Usuário"));
    using qz::db::FieldType;
    FmtUsuario = std::make_unique<qz::db::MemTable>(QStringLiteral("mtUsuario"));
    FmtUsuario->addField(QStringLiteral("Username"), FieldType::WideString, 10);
    FmtUsuario->addField(QStringLiteral("Nome"), FieldType::WideString, 40);
    FmtUsuario->addField(QStringLiteral("Admin"), FieldType::Bool);
    // Holds just a password entered in this form; PreparaEdicao blanks whatever the copied row
    // brought.
    FmtUsuario->addField(QStringLiteral("Senha"), FieldType::WideString, 30);
    FmtUsuario->addField(QStringLiteral("Direitos"), FieldType::WideMemo);
    FmtUsuario->addField(QStringLiteral("LimiteDesc"), FieldType::Double);
    FmtUsuario->addField(QStringLiteral("Email"), FieldType::WideString, 100);
    FmtUsuario->addField(QStringLiteral("Inativo"), FieldType::Bool);
    FmtUsuario->addField(QStringLiteral("enviaEmail"), FieldType::Bool);
    FmtAcesso = std::make_unique<qz::db::MemTable>(QStringLiteral("mtAcesso"));
    FmtAcesso->addField(QStringLiteral("ID"), FieldType::Int32);
    FmtAcesso->addField(QStringLiteral("Nome"), FieldType::WideString, 120);
    FmtAcesso->addField(QStringLiteral("Check"), FieldType::Bool);
    FmtAcesso->addField(QStringLiteral("Pai"), FieldType::Int32);
    // Keeps the rights of a group together. Posting can therefore move a row, which matters to
    // code that edits while walking the table.
    FmtAcesso->setIndexFields(QStringLiteral("Pai"));
    CriaControles();
    MontaDireitos();
    FmtUsuario->open();
}

TFrmUsuario::~TFrmUsuario() = default;

void TFrmUsuario::CriaControles() {
    auto *layout = new QHBoxLayout(panPri);
    auto *dadosUsuario = new QFormLayout;
    edNome = new QLineEdit(panPri);
    edNome->setObjectName(QStringLiteral("edNome"));
    // The length limits of the name, username and e-mail boxes equal the widths of their fields in
    // FmtUsuario (40, 10 and 100); change them together.
    edNome->setMaxLength(40);
    dadosUsuario->addRow(QStringLiteral("Nome:"), edNome);
    edUsername = new QLineEdit(panPri);
    edUsername->setObjectName(QStringLiteral("edUsername"));
    edUsername->setMaxLength(10);
    dadosUsuario->addRow(QStringLiteral("Username:"), edUsername);
    cmSenha = new QPushButton(QStringLiteral("Criar Senha"), panPri);
    cmSenha->setObjectName(QStringLiteral("cmSenha"));
    dadosUsuario->addRow(QString(), cmSenha);
    edEmail = new QLineEdit(panPri);
    edEmail->setObjectName(QStringLiteral("edEmail"));
    edEmail->setMaxLength(100);
    dadosUsuario->addRow(QStringLiteral("E-mail:"), edEmail);
    edConfEmail = new QLineEdit(panPri);
    edConfEmail->setObjectName(QStringLiteral("edConfEmail"));
    edConfEmail->setMaxLength(100);
    dadosUsuario->addRow(QStringLiteral("Confirmar E-mail:"), edConfEmail);
    cbAdmin =
        new QCheckBox(QStringLiteral("Administrador (Acesso total a todas funções e dados do QEL)"), panPri);
    cbAdmin->setObjectName(QStringLiteral("cbAdmin"));
    dadosUsuario->addRow(cbAdmin);
    cbLimitarDesc = new QCheckBox(QStringLiteral("Limitar descontos:"), panPri);
    cbLimitarDesc->setObjectName(QStringLiteral("cbLimitarDesc"));
    dadosUsuario->addRow(cbLimitarDesc);
    edLimiteDesc = new qz::widgets::DecimalSpinBox(qz::programFormat().decimalSeparator, panPri);
    edLimiteDesc->setObjectName(QStringLiteral("edLimiteDesc"));
    edLimiteDesc->setDecimals(2);
    edLimiteDesc->setRange(0, 100);
    edLimiteDesc->setSuffix(QStringLiteral(" %"));
    dadosUsuario->addRow(QStringLiteral("Percentual máximo permitido por venda"), edLimiteDesc);
    layout->addLayout(dadosUsuario);

    auto *direitos = new QVBoxLayout;
    lbDireitos = new QLabel(CaptionDireitos, panPri);
    lbDireitos->setObjectName(QStringLiteral("lbDireitos"));
    direitos->addWidget(lbDireitos);
    tvDireitos = new QTreeWidget(panPri);
    tvDireitos->setObjectName(QStringLiteral("tvDireitos"));
    tvDireitos->setColumnCount(2);
    tvDireitos->setHeaderHidden(true);
    tvDireitos->setColumnHidden(ColunaNumero, true);
    tvDireitos->setMinimumSize(420, 360);
    direitos->addWidget(tvDireitos, 1);
    layout->addLayout(direitos, 1);

    // The clicked signal does not fire on setChecked, so code that sets these boxes itself has to
    // call AjustaControles afterwards, as IniciaNovo and PreparaEdicao do.
    connect(cbAdmin, &QCheckBox::clicked, this, [this] { AjustaControles(); });
    connect(cbLimitarDesc, &QCheckBox::clicked, this, [this](bool marcado) {
        AjustaControles();
        if (marcado) edLimiteDesc->setFocus();
    });
    connect(cmSenha, &QPushButton::clicked, this, [this] { cmSenhaClick(); });
    // This signal also fires when code changes a node, so loops that set ticks raise FCarregando
    // first.
    connect(tvDireitos, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *i, int) { NoAlterado(i); });
}

// Builds the rights table and the tree side by side, with all ticks off. A right that is not
// visible gets neither row nor node, whereas a group that is not visible gets a node that is
// merely hidden. The ticks come later, from MarcaPorItens.
void TFrmUsuario::MontaDireitos() {
    const bool brasil = paisBrasil();
    tvDireitos->clear();
    FmtAcesso->open();
    FmtAcesso->emptyTable();
    FCarregando = true;
    int posicao = 0;
    for (const TGrupoDireitosInfo &g : GruposDireitos()) {
        auto *grupo = new QTreeWidgetItem(tvDireitos);
        // Hidden groups are counted too: if the second of three is hidden, the captions show 1 and
        // 3. The letters below skip rights that are not visible, so they run on without gaps.
        grupo->setText(0, QString::number(++posicao) + QStringLiteral(". ") + CaptionGrupoDireitos(g.Grupo));
        grupo->setText(ColunaNumero, QString::number(g.Grupo));
        // With auto-tristate the group's box reflects its children, and ticking it ticks them.
        // Each child that changes then raises its own signal, so NoAlterado needs no code for
        // groups.
        grupo->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
        grupo->setCheckState(0, Qt::Unchecked);
        grupo->setHidden(!GrupoVisivel(g, brasil));
        int letra = 0;
        for (const TDireitoInfo *d : DireitosDoGrupo(g.Grupo)) {
            if (!DireitoVisivel(*d, brasil)) continue;
            FmtAcesso->append();
            FmtAcesso->field(QStringLiteral("ID")).setInt(d->Numero);
            FmtAcesso->field(QStringLiteral("Nome")).setString(CaptionDireito(d->Numero));
            FmtAcesso->field(QStringLiteral("Check")).setBool(false);
            FmtAcesso->field(QStringLiteral("Pai")).setInt(g.Grupo);
            FmtAcesso->post();
            auto *no = new QTreeWidgetItem(grupo);
            // A, B, C … within the group.
            no->setText(0,
                        QString(QChar(u'A' + letra++)) + QStringLiteral(" - ") + CaptionDireito(d->Numero));
            no->setText(ColunaNumero, QString::number(d->Numero));
            no->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            no->setCheckState(0, Qt::Unchecked);
        }
    }
    FCarregando = false;
    tvDireitos->expandAll();
}

// Compares the whole text of the hidden column at every depth, so 1 does not find 12. Null when no
// node carries the number.
QTreeWidgetItem *TFrmUsuario::NoDireito(int Numero) const {
    const QList<QTreeWidgetItem *> nos =
        tvDireitos->findItems(QString::number(Numero), Qt::MatchExactly | Qt::MatchRecursive, ColunaNumero);
    return nos.isEmpty() ? nullptr : nos.front();
}

// Carries a user's tick from the tree to the table, the opposite direction of CarregaArvore.
void TFrmUsuario::NoAlterado(QTreeWidgetItem *Item) {
    if (FCarregando || !Item->parent()) return; // a group's state follows its children
    const int numero = Item->text(ColunaNumero).toInt();
    if (!FmtAcesso->locate(QStringLiteral("ID"), {numero})) return;
    FmtAcesso->edit();
    FmtAcesso->field(QStringLiteral("Check")).setBool(Item->checkState(0) == Qt::Checked);
    FmtAcesso->post();
}

void TFrmUsuario::CarregaArvore() {
    // Without the flag each setCheckState would call NoAlterado, which would write the row back
    // and move the cursor of the table this loop is walking.
    FCarregando = true;
    for (FmtAcesso->first(); !FmtAcesso->eof(); FmtAcesso->next())
        if (QTreeWidgetItem *no = NoDireito(FmtAcesso->field(QStringLiteral("ID")).asInt()))
            no->setCheckState(0, FmtAcesso->field(QStringLiteral("Check")).asBool() ? Qt::Checked
                                                                                    : Qt::Unchecked);
    FCarregando = false;
}

// Each row's tick by the rights text being edited.
void TFrmUsuario::MarcaPorItens() {
    // A posted row moves within its group's run of the index: the rows are found again by number.
    std::vector<int> numeros;
    for (FmtAcesso->first(); !FmtAcesso->eof(); FmtAcesso->next())
        numeros.push_back(FmtAcesso->field(QStringLiteral("ID")).asInt());
    for (int n : numeros) {
        if (!FmtAcesso->locate(QStringLiteral("ID"), {n})) continue;
        FmtAcesso->edit();
        FmtAcesso->field(QStringLiteral("Check")).setBool(TemDireitoSL(FItens, n));
        FmtAcesso->post();
    }
    // The rights flow from the FItens text to the table and from there to the tree, so the tree is
    // refreshed once all rows are right.
    CarregaArvore();
}

// Leaves cbLimitarDesc alone, because it has no field of its own; the callers set it and then call
// AjustaControles.
void TFrmUsuario::CarregaControles() {
    qz::db::MemTable &mt = *FmtUsuario;
    edNome->setText(mt.field(QStringLiteral("Nome")).asString());
    edUsername->setText(mt.field(QStringLiteral("Username")).asString());
    cbAdmin->setChecked(mt.field(QStringLiteral("Admin")).asBool());
    edEmail->setText(mt.field(QStringLiteral("Email")).asString());
    // The confirmation starts equal to the address, so a user whose e-mail is left untouched
    // passes the comparison in Validar.
    edConfEmail->setText(edEmail->text());
    // The discount limit is a percentage in a double column.
    edLimiteDesc->setValue(mt.field(QStringLiteral("LimiteDesc")).asDouble());
}

// Disabling keeps the ticks and the limit, so clearing the administrator flag brings them back as
// they were.
void TFrmUsuario::AjustaControles() {
    const bool admin = cbAdmin->isChecked();
    tvDireitos->setEnabled(!admin);
    lbDireitos->setText(admin ? CaptionAdmin : CaptionDireitos);
    cbLimitarDesc->setEnabled(!admin);
    edLimiteDesc->setEnabled(cbLimitarDesc->isEnabled() && cbLimitarDesc->isChecked());
}

void TFrmUsuario::AtualizaCaptionSenha() {
    cmSenha->setText(FTemSenha ? QStringLiteral("Alterar Senha") : QStringLiteral("Criar Senha"));
}

void TFrmUsuario::IniciaNovo(const QString &aDireitos, bool aAdmin) {
    // An empty FUsername marks a new user: Salvar then inserts instead of updating, and
    // cmSenhaClick takes the name from the edit box.
    FUsername.clear();
    FExigeEmail = false;
    FTemSenha = false;
    FItens.setText(aDireitos);
    FmtUsuario->emptyTable();
    FmtUsuario->append();
    FmtUsuario->field(QStringLiteral("Admin")).setBool(aAdmin);
    // FItens must hold the rights before MarcaPorItens runs, since the ticks are worked out from
    // it and not from this field.
    FmtUsuario->field(QStringLiteral("Direitos")).setString(FItens.text());
    FmtUsuario->post();
    MarcaPorItens();
    CarregaControles();
    cbLimitarDesc->setChecked(false);
    AjustaControles();
    AtualizaCaptionSenha();
    edUsername->setFocus();
}

// Only visible rights marked as default get an "S"; the others get no entry until Salvar writes an
// explicit value for each row.
void TFrmUsuario::PreparaNovo() {
    qz::StringList padrao;
    const bool brasil = paisBrasil();
    for (const TDireitoInfo &d : CatalogoDireitos())
        if (DireitoVisivel(d, brasil) && d.Padrao)
            padrao.setValue(QString::number(d.Numero), QStringLiteral("S"));
    IniciaNovo(padrao.text(), false);
}

// Takes over just the rights and the administrator flag, so name, e-mail and password start blank.
// With the clone table closed or at its end, the form opens as a plain user without rights.
void TFrmUsuario::PreparaClone() {
    qz::db::MemTable &clone = dados().mtCloneUsuario();
    const bool tem = clone.isOpen() && !clone.eof();
    IniciaNovo(tem ? clone.field(QStringLiteral("Direitos")).asString() : QString(),
               tem && clone.field(QStringLiteral("Admin")).asBool());
}

// Works on the current row of the user list and throws before the form is shown if there is none.
void TFrmUsuario::PreparaEdicao() {
    TDados &d = dados();
    qz::db::MemTable &lista = d.mtUsuario();
    if (!lista.isOpen() || lista.eof()) throw EVeltrin(QStringLiteral("Nenhum usuário selecionado"));
    // The username is the key by which Salvar finds the cached user, so it cannot be changed here;
    // PostaEdicoes also uses the read-only state to skip the field.
    edUsername->setReadOnly(true);
    FUsername = lista.field(QStringLiteral("Username")).asString();
    FmtUsuario->emptyTable();
    FmtUsuario->append();
    TDados::CopiaCampos(lista, *FmtUsuario);
    FmtUsuario->field(QStringLiteral("Senha")).setString(QString());
    FmtUsuario->post();
    // This leaves the limit box unset; the next step derives it from the value. The threshold 0.01
    // is the smallest amount the two-decimal editor can hold, so 0 means no limit and 12.5 ticks
    // the box.
    CarregaControles();
    // The discount limit is a percentage in a double column.
    cbLimitarDesc->setChecked(FmtUsuario->field(QStringLiteral("LimiteDesc")).asDouble() >= 0.01);
    // Someone who already has an e-mail cannot be saved without one, while a user who had none may
    // stay that way.
    FExigeEmail = !FmtUsuario->field(QStringLiteral("Email")).asString().isEmpty();
    // The last active administrator keeps the flag (a switched-off one cannot log in to take over).
    if (FmtUsuario->field(QStringLiteral("Admin")).asBool() &&
        !FmtUsuario->field(QStringLiteral("Inativo")).asBool() && d.CM().Usuarios().AdminAtivos() < 2)
        cbAdmin->setEnabled(false);
    // The password stays on the server: the pre-login list only tells whether there is one.
    QString ver, conta, usuarios;
    // The order inside the condition counts: the call fills usuarios, and the list is searched
    // only if it returned 0. Otherwise the user counts as having no password.
    FTemSenha = d.ServRem().GetLoginData(ver, conta, usuarios) == 0 &&
                TFrmPri::TemSenhaNaLista(usuarios.split(QStringLiteral("\r\n")), FUsername);
    FItens.setText(FmtUsuario->field(QStringLiteral("Direitos")).asString());
    AjustaControles();
    MarcaPorItens();
    AtualizaCaptionSenha();
    edNome->setFocus();
}

void TFrmUsuario::showEvent(QShowEvent *event) {
    TFrmBaseCadastro::showEvent(event);
    TMetrics::Instance().FeatureUsed(QStringLiteral("feUsuarios_tela"));
}

void TFrmUsuario::cmSenhaClick() {
    TDados &d = dados();
    // For a new user this is the name typed so far, which may still be empty.
    const QString usuario = FUsername.isEmpty() ? edUsername->text().trimmed() : FUsername;
    // An administrator sets a password without knowing the old one; anyone else proves the current one.
    const bool pedeAtual = FTemSenha && !d.CM().UsuarioAtual().Admin();
    // The callback puts the new password in the user's row, from which Salvar reads it together
    // with the other fields.
    TFrmAlteraSenha::Editar(this, usuario, pedeAtual, d.CM(), [this](const QString &nova) {
        FmtUsuario->edit();
        FmtUsuario->field(QStringLiteral("Senha")).setString(nova);
        FmtUsuario->post();
        FTemSenha = FTemSenha || !nova.isEmpty();
    });
    AtualizaCaptionSenha();
}

// Copies the controls to the user's row. The password is already there from cmSenhaClick and the
// ticks are in FmtAcesso through NoAlterado, so for the rights only a pending edit is posted. The
// limit is stored even with its box off; Salvar turns it to zero.
void TFrmUsuario::PostaEdicoes() {
    qz::db::MemTable &mt = *FmtUsuario;
    mt.edit();
    if (!edUsername->isReadOnly()) mt.field(QStringLiteral("Username")).setString(edUsername->text());
    mt.field(QStringLiteral("Nome")).setString(edNome->text());
    mt.field(QStringLiteral("Admin")).setBool(cbAdmin->isChecked());
    mt.field(QStringLiteral("Email")).setString(edEmail->text());
    // The discount limit is a percentage in a double column.
    mt.field(QStringLiteral("LimiteDesc")).setDouble(edLimiteDesc->value());
    mt.post();
    if (FmtAcesso->state() != qz::db::MemTable::State::Browse) FmtAcesso->post();
}

// Stops at the first failure, moving the focus to the field concerned before throwing.
void TFrmUsuario::Validar() {
    if (edUsername->text().trimmed().isEmpty()) {
        edUsername->setFocus();
        throw EVeltrin(QStringLiteral("É necessário informar um username"));
    }
    if (edNome->text().trimmed().isEmpty()) {
        edNome->setFocus();
        throw EVeltrin(QStringLiteral("É necessário informar um nome"));
    }
    if (FExigeEmail && edEmail->text().trimmed().isEmpty()) {
        edEmail->setFocus();
        throw EVeltrin(
            QStringLiteral("É necessário informar o e-mail para o caso do usuário esquecer sua senha"));
    }
    // Letter case is ignored, and two empty boxes count as equal, which lets a user without an
    // e-mail through when none is required.
    if (edEmail->text().compare(edConfEmail->text(), Qt::CaseInsensitive) != 0) {
        edConfEmail->setFocus();
        throw EVeltrin(QStringLiteral("E-mails diferentes. O campo de E-mail e Confirmar E-mail devem conter "
                                      "endereços idênticos"));
    }
}

void TFrmUsuario::Salvar() {
    TClienteVeltrin &cm = dados().CM();
    const bool novo = FUsername.isEmpty();
    TqzUsuario *cache = nullptr;
    if (!novo) {
        cache = cm.Usuarios().GetUsuarioPorUsername(FUsername);
        // Deleted meanwhile on another PC: nothing to save.
        if (!cache) return;
    }
    // Rows exist just for visible rights. Each gets an explicit S or N, while an entry in FItens
    // for a right without a row keeps the value it was loaded with.
    for (FmtAcesso->first(); !FmtAcesso->eof(); FmtAcesso->next())
        FItens.setValue(QString::number(FmtAcesso->field(QStringLiteral("ID")).asInt()),
                        FmtAcesso->field(QStringLiteral("Check")).asBool() ? QStringLiteral("S")
                                                                           : QStringLiteral("N"));
    // A copy: a refused save leaves the cached user as the server has it.
    TqzUsuario u;
    // Starting from the cached user keeps whatever the form's table does not carry; LeDataset then
    // lays the edited fields over it.
    if (cache) u.Assign(*cache);
    u.LeDataset(*FmtUsuario);
    // Has to follow LeDataset, which would bring the table's value back. A limit of 15 with the
    // box off is saved as 0, and the next edit then shows the box unticked.
    if (!cbLimitarDesc->isChecked()) u.SetLimiteDesc(0);
    // Also after LeDataset: the Direitos field still has the text from when the form was prepared,
    // whereas FItens has the current ticks.
    u.SetDireitos(FItens.text());
    u.LimpaCache();
    // Sends the copy, as an insert when novo is true. If it throws, the steps below are skipped
    // and the cached user stays as it was.
    cm.SalvaAlteracoesObj(u, novo);
    // Cleared before the copy goes into the cache, so the password just typed does not stay there.
    // A new user has no cached object to update at this point.
    u.SetSenha(QString());
    if (cache) cache->Assign(u);
    TMetrics::Instance().FeatureUsed(QStringLiteral("feUsuarios_cad"));
}

bool TFrmUsuario::Incluir(QWidget *AOwner) {
    return mostra(AOwner, [](TFrmUsuario &f) { f.PreparaNovo(); });
}

// The clone source is read from the data module's clone table, so that table has to be filled
// before this call.
bool TFrmUsuario::incluirClone(QWidget *AOwner) {
    return mostra(AOwner, [](TFrmUsuario &f) { f.PreparaClone(); });
}

// An exception from the preparation, such as no user selected, goes to the caller; otherwise the
// result is that of the modal run.
bool TFrmUsuario::Editar(QWidget *AOwner) {
    return mostra(AOwner, [](TFrmUsuario &f) { f.PreparaEdicao(); });
}
