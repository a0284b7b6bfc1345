// The main window's menus, shortcut bar and commands, and the rights that enable them.
#include <exception>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolButton>

#include "base/qzDebugLog.h"
#include "base/qzVersaoInfo.h"
#include "cloud/qelUrls.h"
#include "cloud/qzMetrics.h"
#include "objects/CatalogoDireitos.h"
#include "objects/PastaPrograma.h"
#include "objects/qzBaseArquivos.h"
#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzLang.h"
#include "objects/qzLocalIni.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DockPanels.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/widgets/ShellRoutines.h"
#include "platform/widgets/ShortcutBar.h"
#include "shell/BarraAtalhos.h"
#include "shell/Dados.h"
#include "shell/FormManager.h"
#include "shell/FrmAlteraSenha.h"
#include "shell/FrmPri.h"
#include "shell/FrmSuporteDB.h"
#include "shell/GanchosPri.h"
#include "shell/Protegido.h"
#include "shell/TabelasDados.h"
#include "shell/dmImagens.h"

namespace {

// The object name is a lookup key, not decoration: AtualizaDireitos and AplicaImagens find the
// action again by it. AtualizaDireitos searches direct children, so the owner passed here has to
// be the window itself.
QAction *acao(QObject *dono, const char *nome, const QString &caption) {
    auto *a = new QAction(caption, dono);
    a->setObjectName(QLatin1String(nome));
    return a;
}

// Gives an empty icon while the image lists do not exist, so menus and buttons can be built before
// them. AplicaImagens then sets the pictures once the lists are there.
QIcon icone32(int indice) {
    const TdmImagens *im = dmImagens();
    return im ? TdmImagens::Icone(im->im32, indice) : QIcon();
}

} // namespace

void TFrmPri::CriaMenus() {
    QMenuBar *mb = menuBar();
    mb->setObjectName(QStringLiteral("BarMgrBar1"));

    cmSubArquivo = mb->addMenu(QStringLiteral("Arquivo"));
    cmSubArquivo->setObjectName(QStringLiteral("cmSubArquivo"));
    cmImprimir = acao(this, "cmImprimir", QStringLiteral("Imprimir"));
    cmImprimir->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    cmExportar = acao(this, "cmExportar", QStringLiteral("Exportar"));
    cmExportar->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F5));
    cmSubArquivo->addAction(cmImprimir);
    cmSubArquivo->addAction(cmExportar);
    cmSubLayout = cmSubArquivo->addMenu(QStringLiteral("Layout"));
    cmSubLayout->setObjectName(QStringLiteral("cmSubLayout"));
    cmLayoutAddRemCols = acao(this, "cmLayoutAddRemCols", QStringLiteral("Adicionar ou remover colunas"));
    cmLaySalvar = acao(this, "cmLaySalvar", QStringLiteral("Salvar"));
    cmLayRestaurar = acao(this, "cmLayRestaurar", QStringLiteral("Restaurar layout padrão"));
    cmSubLayout->addActions({cmLayoutAddRemCols, cmLaySalvar, cmLayRestaurar});
    cmLogoff = acao(this, "cmLogoff", QStringLiteral("Logoff     (trocar funcionário)"));
    cmSair = acao(this, "cmSair", QStringLiteral("&Sair"));
    cmSubArquivo->addAction(cmLogoff);
    cmSubArquivo->addAction(cmSair);

    cmSubExibir = mb->addMenu(QStringLiteral("E&xibir"));
    cmSubExibir->setObjectName(QStringLiteral("cmSubExibir"));
    for (const TAtalhoPri &at : AtalhosPri()) {
        QAction *a = acao(this, at.Nome, QString::fromUtf8(at.Caption));
        a->setIcon(icone32(at.Imagem));
        // The tag is copied out so that the handler holds a plain number instead of a reference to
        // the loop variable.
        const int tag = at.Tag;
        connect(a, &QAction::triggered, this, [this, tag] {
            // The fiscal entry takes its own route because cmNFeClick may first have to ask for
            // the store's state. The shortcut bar makes the same split in CriaAtalhos, and both
            // must stay in step.
            if (tag == TagNFe)
                cmNFeClick();
            else
                cmMaquinasClick(tag);
        });
        cmSubExibir->addAction(a);
    }
    cmSubExibir->addSeparator();
    cmMostrarTextoBotoes = acao(this, "cmMostrarTextoBotoes", QStringLiteral("Mostrar Texto dos Botões"));
    cmReativarNF = acao(this, "cmReativarNF", QStringLiteral("Reativar a opção \"Nota Fiscal\""));
    cmAbreGaveta = acao(this, "cmAbreGaveta", QStringLiteral("Abrir Gaveta de Dinheiro (Alt + F11)"));
    cmSubExibir->addActions({cmMostrarTextoBotoes, cmReativarNF, cmAbreGaveta});

    mnAjuda = mb->addMenu(QStringLiteral("Ajuda"));
    mnAjuda->setObjectName(QStringLiteral("mnAjuda"));
    cmTutoriais = acao(this, "cmTutoriais", QStringLiteral("&1. Tutoriais: Aprenda a usar o programa Qel!"));
    cmSuporteRemoto = acao(this, "cmSuporteRemoto", QStringLiteral("&2. Suporte Técnico Online (F8)"));
    cmTelefones = acao(this, "cmTelefones", QStringLiteral("&3. Telefones e informações de contato"));
    dxBarButton5 = acao(this, "dxBarButton5", QStringLiteral("&4. Termos de serviço"));
    cmAtualizarQel = acao(this, "cmAtualizarQel", QStringLiteral("&5. Atualizar o QEL"));
    mnAjuda->addActions({cmTutoriais, cmSuporteRemoto, cmTelefones, dxBarButton5, cmAtualizarQel});

    cmAlterarSenha = acao(this, "cmAlterarSenha", QStringLiteral("Alterar Senha"));
    cmDocMgr = acao(this, "cmDocMgr", QStringLiteral("Doc-Manager"));
    cmDEV = acao(this, "cmDEV", QStringLiteral("DEV"));
    cmAbrirServ = acao(this, "cmAbrirServ", QStringLiteral("Abrir servidor Qel (QelServ)"));
    mb->addActions({cmAlterarSenha, cmDocMgr, cmDEV, cmAbrirServ});
    // These three start hidden. AtualizaDireitos shows one again only when CalculaDireitos returns
    // an entry under its object name.
    cmDocMgr->setVisible(false);
    cmDEV->setVisible(false);
    cmAbrirServ->setVisible(false);

    btnPais = new QToolButton(this);
    btnPais->setObjectName(QStringLiteral("btnPais"));
    btnPais->setAutoRaise(true);
    mb->setCornerWidget(btnPais);

    for (QAction *a : {cmLogoff, cmImprimir, cmExportar, cmAlterarSenha})
        a->setEnabled(false);
    cmSubLayout->setEnabled(false);
    cmSubExibir->setEnabled(false);

    // Turns a TFrmBase method into a click handler. The active frame is asked for at each click,
    // so one menu entry serves whichever frame is in front at that moment and does nothing when
    // there is none.
    auto frame = [this](void (TFrmBase::*op)()) {
        return [this, op] {
            if (TFrmBase *f = FM->FormAtivo()) (f->*op)();
        };
    };
    connect(cmImprimir, &QAction::triggered, this, frame(&TFrmBase::cmImprimirClick));
    connect(cmExportar, &QAction::triggered, this, frame(&TFrmBase::cmExportarClick));
    connect(cmLayoutAddRemCols, &QAction::triggered, this, frame(&TFrmBase::cmLayCustomizeClick));
    connect(cmLaySalvar, &QAction::triggered, this, frame(&TFrmBase::cmLaySalvarClick));
    connect(cmLayRestaurar, &QAction::triggered, this, frame(&TFrmBase::cmLayRestaurarClick));
    connect(cmLogoff, &QAction::triggered, this, [this] { cmLogoffClick(); });
    connect(cmSair, &QAction::triggered, this, [this] { close(); });
    connect(cmAlterarSenha, &QAction::triggered, this, [this] { cmAlterarSenhaClick(); });
    connect(cmMostrarTextoBotoes, &QAction::triggered, this, [this] { cmMostrarTextoBotoesClick(); });
    connect(cmSuporteRemoto, &QAction::triggered, this, [this] { cmSuporteRemotoClick(); });
    connect(cmAtualizarQel, &QAction::triggered, this, [this] { cmAtualizarQelClick(); });
    connect(cmTelefones, &QAction::triggered, this, [this] { cmTelefonesClick(); });

    // Commands that open the screens of other modules.
    auto gancho = [this](QAction *a, std::function<void()> TGanchosPri::*slot, const QString &funcao) {
        connect(a, &QAction::triggered, this, [slot, funcao] {
            // The slot is a pointer to member, and the hook behind it is read at click time. A
            // module may therefore install its hook after the menus were built; while it is empty
            // the user gets the unavailable message.
            const std::function<void()> &f = GanchosPri().*slot;
            if (f)
                protegido(f);
            else
                ComandoIndisponivel(funcao);
        });
    };
    gancho(cmReativarNF, &TGanchosPri::ReativarNF, QStringLiteral("A reativação da Nota Fiscal"));
    gancho(cmDEV, &TGanchosPri::AvisoTiluza, QStringLiteral("O aviso do link de pagamento"));
    connect(cmAbreGaveta, &QAction::triggered, this, [this] {
        TDados *d = TDados::Dados();
        // The right is tested at the click as well, whatever enabled state the action has at that
        // moment. Without a data module or the right, the command ends silently.
        if (!d || !d->Permitido(drAbrirGaveta)) return;
        if (GanchosPri().AbreGaveta)
            protegido(GanchosPri().AbreGaveta);
        else
            ComandoIndisponivel(QStringLiteral("A abertura da gaveta de dinheiro"));
    });
    connect(btnPais, &QToolButton::clicked, this, [] {
        if (GanchosPri().Pais)
            protegido(GanchosPri().Pais);
        else
            ComandoIndisponivel(QStringLiteral("A configuração do país"));
    });
    connect(cmDocMgr, &QAction::triggered, this, [this] {
        if (GanchosPri().DocMgr)
            protegido([this] { GanchosPri().DocMgr(this); });
        else
            ComandoIndisponivel(QStringLiteral("O gerenciador de modelos"));
    });
    auto track = [](const QString &alvo) {
        // The target is captured by value because the returned handler outlives this call, and a
        // reference to the parameter would dangle by the time of the click.
        return [alvo] {
            if (GanchosPri().AbreLinkTrack)
                protegido([&alvo] { GanchosPri().AbreLinkTrack(alvo, QStringLiteral("menuajuda")); });
            else
                ComandoIndisponivel(QStringLiteral("O link de ajuda"));
        };
    };
    connect(cmTutoriais, &QAction::triggered, this, track(QStringLiteral("ajuda")));
    connect(dxBarButton5, &QAction::triggered, this, track(QStringLiteral("termos")));
}

void TFrmPri::CriaAtalhos() {
    barAtalhos = new qz::widgets::ShortcutBar(this);
    barAtalhos->setObjectName(QStringLiteral("barAtalhos"));
    // Buttons carry the same names as the menu actions, which lets one entry from CalculaDireitos
    // set both. Only the entries marked NaBarra get a button, whereas the Exibir menu receives the
    // whole table.
    for (const TAtalhoPri &at : AtalhosPri())
        if (at.NaBarra)
            barAtalhos->addButton(QLatin1String(at.Nome), QString::fromUtf8(at.Caption), icone32(at.Imagem),
                                  at.Tag);
    // The rule matches the dynamic property "cinza", which FMChange sets on each button. Renaming
    // the property in one place would stop the greying.
    barAtalhos->setStyleSheet(QStringLiteral("QToolButton[cinza=\"true\"] { color: gray; }"));
    connect(barAtalhos, &qz::widgets::ShortcutBar::clicked, this, [this](int tag) {
        if (tag == TagNFe)
            cmNFeClick();
        else
            cmMaquinasClick(tag);
    });
    qz::widgets::DockPanels::addPanel(*this, QStringLiteral("bdcAtalhos"), QStringLiteral("Atalhos"),
                                      barAtalhos, Qt::LeftDockWidgetArea);
    BarraComum = new qz::widgets::CommandBar(QStringLiteral("BarraComum"), this);
    addToolBar(BarraComum);
    BarraComum->hide();
}

// Shows a frame by class name. An unknown name is ignored, so callers that want a message must
// test FramesPri::Classe first, as cmMaquinasClick does. The class is registered with FM on first
// use, and the name check prevents a second registration.
void TFrmPri::Mostra(const QString &aClasse) {
    const TFrmBaseClass *c = FramesPri::Classe(aClasse);
    if (!c) return;
    if (!FM->ClassByName(c->ClassName())) FM->RegistraForm(*c);
    FM->Mostrar(*c, 0, false, qz::Variant(0));
}

void TFrmPri::cmMaquinasClick(int aTag) {
    const TAtalhoPri *at = AtalhoPorTag(aTag);
    if (!at) return;
    // Tests the first character, so an empty feature name means the click is not counted; the
    // pointer itself must not be null. Counting comes before the class check, so a click on an
    // unavailable screen counts too.
    if (*at->Feature) TMetrics::Instance().FeatureUsed(QLatin1String(at->Feature));
    cmSubExibir->setProperty("tag", aTag);
    // Leaves before setDown, so the bar keeps showing the previous button when the screen cannot
    // be opened.
    if (!FramesPri::Classe(QLatin1String(at->Classe))) {
        ComandoIndisponivel(QStringLiteral("A tela \"%1\"").arg(QString::fromUtf8(at->Caption)));
        return;
    }
    barAtalhos->setDown(aTag);
    protegido([this, at] { Mostra(QLatin1String(at->Classe)); });
}

namespace {

// Reads the state from the first row of tNFConfig and moves that table's cursor there. No data
// module, a closed database, and a closed or empty table all give an empty string, which callers
// treat as no state chosen. Trimming makes a field of blanks count as empty too.
QString endUF(TDados *d) {
    if (!d || !d->DBAberto()) return {};
    qz::db::Table &t = d->Tab().tNFConfig;
    if (!t.isOpen() || t.isEmpty()) return {};
    t.first();
    return t.field(QStringLiteral("End_UF")).asString().trimmed();
}

// Follows the same checks as endUF and also moves the cursor to the first row. Anything that
// cannot be read counts as false, so the receipt is not removed by default.
bool removerNFCe(TDados *d) {
    if (!d || !d->DBAberto()) return false;
    qz::db::Table &t = d->Tab().tNFConfig;
    if (!t.isOpen() || t.isEmpty()) return false;
    t.first();
    return t.field(QStringLiteral("RemoverNFCe")).asBool();
}

} // namespace

// Opens the fiscal screen at once when a state is stored, otherwise obtains and stores it first.
// For example, with End_UF empty and a hook that returns " SP ", "SP" is posted and the screen
// opens; at the next click endUF returns "SP" and the question is skipped.
void TFrmPri::cmNFeClick() {
    TDados *d = Dados();
    if (!endUF(d).isEmpty()) {
        cmMaquinasClick(TagNFe);
        return;
    }
    // Counted before the question, so a click where the user then gives no state is recorded as
    // well.
    TMetrics::Instance().FeatureUsed(QStringLiteral("feNF"));
    if (!GanchosPri().ObtemEstado) {
        ComandoIndisponivel(QStringLiteral("A escolha do estado da loja"));
        return;
    }
    QString uf;
    protegido([&uf] { uf = GanchosPri().ObtemEstado().trimmed(); });
    // An empty answer ends the command without touching the table. The database is tested here
    // because the earlier endUF call returns empty for a closed database too, so reaching this
    // point does not prove it is open.
    if (uf.isEmpty() || !d || !d->DBAberto()) return;
    // The steps share one block so that an exception from edit or post skips the rest: the button
    // is not checked and the screen not opened for a state that was not stored.
    protegido([&] {
        qz::db::Table &t = d->Tab().tNFConfig;
        t.first();
        t.edit();
        t.field(QStringLiteral("End_UF")).setString(uf);
        t.post();
        barAtalhos->setCheckButton(TagNFe, true);
        barAtalhos->setDown(TagNFe);
        cmMaquinasClick(TagNFe);
    });
}

// Gathers the facts that decide the rights, lets CalculaDireitos turn them into a visible and an
// enabled flag per command name, then applies those to the bar and the menus. It also runs without
// a data module; Admin and TemDireito then keep their defaults.
void TFrmPri::AtualizaDireitos() {
    TDados *d = Dados();
    barAtalhos->setCheckButton(TagNFe, !endUF(d).isEmpty());
    if (GanchosPri().ImgIndexPais && dmImagens())
        btnPais->setIcon(TdmImagens::Icone(dmImagens()->imBandeiras, GanchosPri().ImgIndexPais()));

    TEntradaDireitos e;
    if (d) {
        TqzUsuario &u = d->CM().UsuarioAtual();
        e.Admin = u.Admin();
        e.TemDireito = [d](int n) { return d->Permitido(n); };
    }
    e.PaisBrasil = ConfigGlobal().PaisBrasil();
    e.RemoverNFCe = removerNFCe(d);
    // The hook is tested before it is called, since calling an empty std::function throws. Without
    // the hook the drawer counts as not available.
    e.GavetaDisponivel = GanchosPri().GavetaDisponivel && GanchosPri().GavetaDisponivel();
    // Only the value "1", blanks around it ignored, turns this on; "true" or "yes" leaves it off.
    e.Dev = IniLocal().value(QStringLiteral("dev")).trimmed() == QLatin1String("1");
    const TEstadoComandos estados = CalculaDireitos(e);
    for (auto it = estados.cbegin(); it != estados.cend(); ++it) {
        // A name may have a button, an action, both or neither. Whatever is not found is passed
        // over without a message.
        if (QToolButton *b = barAtalhos->buttonByName(it.key())) {
            b->setVisible(it->Visivel);
            b->setEnabled(it->Habilitado);
        }
        // The search stops at the window's direct children, so an action of the same name deeper
        // down, such as inside a hosted frame, is left alone.
        for (QAction *a : findChildren<QAction *>(it.key(), Qt::FindDirectChildrenOnly)) {
            a->setVisible(it->Visivel);
            a->setEnabled(it->Habilitado);
        }
    }
    // If the receipt screen is in front when its removal applies, the sales list is brought up in
    // its place. The test compares the exact class name, so a class derived from TfbNFCupom would
    // not match.
    if (e.PaisBrasil && e.RemoverNFCe) {
        TFrmBase *f = FM->FormAtivo();
        if (f && f->metaObject()->className() == QByteArrayLiteral("TfbNFCupom"))
            Mostra(QStringLiteral("TfbVendas2"));
    }
    const bool esconde = ConfigGlobal().EscondeTextoBotoes;
    // The caption names what the next click will do, not the present state: with the texts hidden
    // it offers to show them.
    cmMostrarTextoBotoes->setText(esconde ? QStringLiteral("Mostrar Texto dos Botões")
                                          : QStringLiteral("Ocultar Texto dos Botões"));
    AjustaCaptions(esconde);
    // cmMostrarTextoBotoesClick inverts this flag, so it has to follow the configuration each time
    // the rights are applied.
    FTextosVisiveis = !esconde;
}

void TFrmPri::AplicaImagens() {
    for (const TAtalhoPri &at : AtalhosPri()) {
        // The fiscal entry takes its picture from FImagemNFe, which belongs to the window's state,
        // instead of the fixed index in the table.
        const QIcon icone = icone32(at.Tag == TagNFe ? FImagemNFe : at.Imagem);
        if (auto *a = findChild<QAction *>(QLatin1String(at.Nome))) a->setIcon(icone);
        if (QToolButton *b = barAtalhos->buttonByName(QLatin1String(at.Nome))) b->setIcon(icone);
    }
    if (GanchosPri().ImgIndexPais && dmImagens())
        btnPais->setIcon(TdmImagens::Icone(dmImagens()->imBandeiras, GanchosPri().ImgIndexPais()));
}

void TFrmPri::AjustaCaptions(bool aEscondeTextos) {
    const int largura = aEscondeTextos ? 0 : (TqzLang::Get().LinguaPT() ? 94 : 105);
    barAtalhos->setCaptionsShown(!aEscondeTextos, largura);
}

// Flips the button texts and stores the choice before showing it. With the texts hidden, visiveis
// becomes true and EscondeTextoBotoes is saved as false; the flag, caption and bar change only
// after the save succeeds.
void TFrmPri::cmMostrarTextoBotoesClick() {
    TDados *d = Dados();
    if (!d || !d->CM().Ativo()) return;
    const bool visiveis = !FTextosVisiveis;
    TqzConfig &cfg = ConfigGlobal();
    const bool antes = cfg.EscondeTextoBotoes;
    try {
        // The store server writes the Config row under its own right check and tells every client.
        cfg.AtualizaCache();
        cfg.EscondeTextoBotoes = !visiveis;
        d->CM().SalvaAlteracoesObj(cfg, false);
    } catch (const std::exception &e) {
        // Puts the earlier value back so that the configuration in memory does not keep a choice
        // that was not saved.
        cfg.EscondeTextoBotoes = antes;
        MsgInfo(QString::fromUtf8(e.what()));
        return;
    }
    FTextosVisiveis = visiveis;
    cmMostrarTextoBotoes->setText(visiveis ? QStringLiteral("Ocultar Textos dos Botões")
                                           : QStringLiteral("Mostrar Textos dos Botões"));
    AjustaCaptions(cfg.EscondeTextoBotoes);
    AvisaTodosForms();
}

void TFrmPri::FMChange() {
    TFrmBase *f = FM->FormAtivo();
    // The hook receives the active frame, which may be null when no frame is shown.
    if (GanchosPri().AoMudarFrame) GanchosPri().AoMudarFrame(f);
    // The button of the frame shown is in colour, the others grey; the fiscal button is never grey.
    for (QToolButton *b : barAtalhos->buttons()) {
        const bool cinza = !b->isChecked() && b->objectName() != QLatin1String("cmNFe");
        // Skips buttons whose colour does not change, which avoids needless restyling. A property
        // not yet set reads as false, so a new button that should be coloured needs no work.
        if (b->property("cinza").toBool() == cinza) continue;
        b->setProperty("cinza", cinza);
        // Qt does not re-evaluate style sheet selectors when a dynamic property changes. Removing
        // and reapplying the style makes the new value of "cinza" visible.
        b->style()->unpolish(b);
        b->style()->polish(b);
    }
}

void TFrmPri::cmLogoffClick() {
    close();
    // "afterlogoff" has to stay first, because the window's constructor takes the program's first
    // argument separately. The current program folder is handed on after "--home".
    QStringList args{QStringLiteral("afterlogoff"), QStringLiteral("--home"), PastaPrograma()};
    if (FReinicia)
        FReinicia(args);
    else
        ShellOpen(QCoreApplication::applicationFilePath(), args);
}

void TFrmPri::AjustaVisSenha() {
    // The caption is not bound to FTemSenha, so this must be called again after the flag changes.
    cmAlterarSenha->setText(FTemSenha ? QStringLiteral("Alterar Senha") : QStringLiteral("Criar Senha"));
}

void TFrmPri::cmAlterarSenhaClick() {
    TDados *d = Dados();
    if (!d || !d->CM().Ativo()) return;
    TClienteVeltrin &cm = d->CM();
    TqzUsuario &u = cm.UsuarioAtual();
    u.AtualizaCache();
    // Works on a local copy, so a cancelled dialog leaves FTemSenha as it was. For a user without
    // a password, an empty new one keeps it false and the menu says "Criar Senha"; a non-empty one
    // makes it true and the menu says "Alterar Senha".
    bool comSenha = FTemSenha;
    const bool salvou = TFrmAlteraSenha::Editar(this, u.Username(), FTemSenha, cm, [&](const QString &nova) {
        u.SetSenha(nova);
        try {
            cm.SalvaAlteracoesObj(u, false);
        } catch (...) {
            // Clears the password before passing the error on to the dialog, so that a failed save
            // does not leave it in the user object either.
            u.SetSenha(QString());
            throw;
        }
        // The password goes to the server only; the program keeps none.
        u.SetSenha(QString());
        comSenha = comSenha || !nova.isEmpty();
    });
    if (!salvou) return;
    FTemSenha = comSenha;
    if (GanchosPri().ChecaEmailUsuario)
        protegido(GanchosPri().ChecaEmailUsuario);
    else
        GanchoVazio("ChecaEmailUsuario");
    AjustaVisSenha();
}

void TFrmPri::cmAtualizarQelClick() {
    if (!GanchosPri().TemNovaVersao) {
        ComandoIndisponivel(QStringLiteral("A verificação de atualização"));
        return;
    }
    protegido([this] {
        if (GanchosPri().TemNovaVersao()) {
            // The connection is tested after the answer, because it may have been lost while the
            // question was open.
            if (SimNao(QStringLiteral("Deseja realmente atualizar o programa QEL agora?")) && Conectado())
                Dados()->CM().UpdateQEL();
        } else {
            MsgInfo(QStringLiteral("Seu QEL já está atualizado com a ultima versão"));
        }
    });
}

void TFrmPri::cmTelefonesClick() {
    // The support-contact page's service key is a local setting.
    const QString chave = IniLocal().value(QStringLiteral("ChaveUrlContato")).trimmed();
    // Without a configured key no address is built, and the check below reports the page as
    // unavailable. The account is encoded so that a character such as "&" in it cannot split the
    // query into extra parameters.
    const QString url = chave.isEmpty()
                            ? QString()
                            : TqelUrls::Instance().Url(
                                  chave,
                                  QStringLiteral("conta=") + UrlEncode(ConfigGlobal().Conta) +
                                      QStringLiteral("&prog=1&ver=") + TqzVersaoInfo::Get().GetProgShortVer(),
                                  true, true, true);
    // A result without "://" is not a full address and is refused here instead of being handed to
    // the browser.
    if (url.isEmpty() || !url.contains(QLatin1String("://"))) {
        ComandoIndisponivel(QStringLiteral("A página de contato do suporte"));
        return;
    }
    AbreUrl(url);
}

void TFrmPri::MostraSuporteDB() {
    // The leading :: selects the free function; without it the name would resolve to this member.
    protegido([] { ::MostraSuporteDB(); });
}

void TFrmPri::ProcuraProduto() {
    // The hook is looked up at each call, so the product search works as soon as its module has
    // installed it.
    if (GanchosPri().ProcuraProduto)
        protegido(GanchosPri().ProcuraProduto);
    else
        ComandoIndisponivel(QStringLiteral("A pesquisa de produtos"));
}
