// The shared objects the store server keeps (users, the configuration, payment kinds, transaction types):
// their lists, the configuration stream, the object saves and deletes with the rights they need, and the
// events that tell every terminal what changed.
#include <QDir>

#include "engine/TranDM.h"
#include "engine/qzDMServ.h"
#include "objects/CatalogoDireitos.h"
#include "objects/ObjectReader.h"
#include "objects/RegistrosServidor.h"
#include "objects/qzConfig.h"
#include "objects/qzDireitos.h"
#include "objects/qzEspecie.h"
#include "objects/qzRegistroTexto.h"
#include "objects/qzTipoTran.h"
#include "objects/qzUsuario.h"
#include "platform/core/CodePage.h"
#include "platform/db/Table.h"
#include "platform/db/Transaction.h"
#include "server/ConfigLoja.h"
#include "server/RequestHandlers.h"
#include "server/RequestIds.h"
#include "server/ServerLog.h"
#include "server/Session.h"
#include "server/SessionEngine.h"
#include "server/StoreRows.h"
#include "server/StoreServer.h"

namespace qz::server {

namespace {

// "Alterar Opções de funcionamento do sistema": the configuration, payment kinds and transaction types.

struct Tabela {
    const char *nome;
    const char *indice;
};

// The stored rows of a class type; nullptr for a type the server does not keep.
const Tabela *tabelaDe(int tipo) {
    static const Tabela usuario{"Usuario", "IUsername"};
    static const Tabela especie{"Especie", "IID"};
    static const Tabela tipoTran{"tipotran", "I_tipo"};
    switch (tipo) {
    case tcUsuario:
        return &usuario;
    case tcEspecie:
        return &especie;
    case tcTipoTran:
        return &tipoTran;
    default:
        return nullptr;
    }
}

std::unique_ptr<TqzClasse> novoObjeto(int tipo) {
    switch (tipo) {
    case tcUsuario:
        return std::make_unique<TqzUsuario>();
    case tcEspecie:
        return std::make_unique<TqzEspecie>();
    case tcTipoTran:
        return std::make_unique<TqzTipoTran>();
    case tcConfig:
        return std::make_unique<TqzConfig>();
    default:
        return nullptr;
    }
}

std::unique_ptr<db::Table> abreTabela(db::Database &db, const Tabela &tab) {
    auto t = std::make_unique<db::Table>(db, QString::fromLatin1(tab.nome), QString::fromLatin1(tab.indice));
    t->open();
    return t;
}

// Reads the stored row of the key into the object; false when there is none.
bool leLinha(db::Database &db, int tipo, const Variant &chave, TqzClasse &obj) {
    std::unique_ptr<db::Table> t = abreTabela(db, *tabelaDe(tipo));
    if (!t->findKey({chave})) return false;
    obj.LeDataset(*t);
    if (tipo == tcUsuario) static_cast<TqzUsuario &>(obj).SetSenha(QString());
    return true;
}

// The key sent with a save, as its list keys it: a payment kind or transaction type by number.
std::optional<Variant> chaveDoTipo(int tipo, const QString &texto) {
    if (tipo == tcEspecie || tipo == tcTipoTran) {
        bool ok = false;
        const uint n = texto.trimmed().toUInt(&ok);
        if (!ok || n > (tipo == tcEspecie ? 0xFFFFu : 0xFFu)) return std::nullopt;
        return Variant(int(n));
    }
    return Variant(texto);
}

// The header's key wins over a key property in the stream: a save never moves an object to another key.
void poeChave(TqzClasse &obj, const Variant &chave) {
    switch (obj.TipoClasse()) {
    case tcUsuario:
        static_cast<TqzUsuario &>(obj).SetUsername(chave.toString());
        break;
    case tcEspecie:
        static_cast<TqzEspecie &>(obj).SetID(std::uint16_t(chave.toInt()));
        break;
    case tcTipoTran:
        static_cast<TqzTipoTran &>(obj).Tipo = std::uint8_t(chave.toInt());
        break;
    default:
        break;
    }
}

QByteArray propriedades(TqzClasse &obj, bool soAlteradas) {
    MemoryStream s;
    obj.SalvaStream(s, soAlteradas);
    return s.takeData();
}

// --- lists and the configuration ---

Reply obtemLista(Request &r) {
    const std::optional<TRegObtemLista> reg = LeRegObtemLista(r.payload);
    if (!reg) return {ResRegistroInvalido, {}};
    if (!r.session.ownsHandle(reg->Handle)) return {ResHandleInvalido, {}};
    const Tabela *tab = tabelaDe(reg->TipoClasse);
    if (!tab) return {ResTipoClasseInvalido, {}};
    std::unique_ptr<db::Table> t = abreTabela(r.session.database(), *tab);
    TListaClasseCS lista(reg->TipoClasse);
    for (t->first(); !t->eof(); t->next()) {
        std::unique_ptr<TqzClasse> obj = novoObjeto(reg->TipoClasse);
        obj->LeDataset(*t);
        // Only the server holds passwords, and only as hashes.
        if (reg->TipoClasse == tcUsuario) static_cast<TqzUsuario &>(*obj).SetSenha(QString());
        lista.Add(std::move(obj));
    }
    MemoryStream s;
    lista.SalvaStream(s);
    return {ResOk, s.takeData()};
}

Reply obtemStreamConfig(Request &r) {
    std::unique_ptr<TqzConfig> c = leConfigLoja(r.session.database());
    return {ResOk, propriedades(*c, false)};
}

Reply obtemPastaServ(Request &r) {
    const QByteArray texto = Win1252::encode(QDir::toNativeSeparators(r.server.options().home)).left(255);
    return {ResOk, char(std::uint8_t(texto.size())) + texto};
}

// --- saves ---

struct Salvamento {
    Request &r;
    bool novo;
    Variant chave;
    TqzUsuario &ator;
    MemoryStream &stream; // at the object's property stream
};

// The rest of the request into the object, read as strictly as a posting: a byte after the object's stream,
// or a value its field cannot hold, is refused.
bool leResto(Salvamento &s, TClasseCS &obj) {
    TLeituraEstrita estrita;
    obj.LeStream(s.stream);
    return s.stream.atEnd();
}

// The event after a save: a new object whole, a changed one with what changed; nothing when nothing did.
// A changed password is a change the properties do not show (the event never carries it): `mudou` tells it.
void avisa(StoreServer &server, TqzClasse &obj, bool novo, bool mudou = false) {
    if (!novo && !mudou && !obj.HaAlteracoes()) return;
    server.broadcastEvent(novo ? qzmc_NovoObj : qzmc_AtualizaObj,
                          EventoObj(obj.TipoClasse(), obj.GetChave().toString(), propriedades(obj, !novo)));
}

// The name a user is stored under, when its column would have to cut it: the user would be stored under
// another name than the event announces and would later find no rights.
bool nomeCabe(Salvamento &s, const TqzUsuario &u) {
    const int largura =
        abreTabela(s.r.session.database(), *tabelaDe(tcUsuario))->field(QStringLiteral("Username")).size();
    if (u.Username().size() <= largura) return true;
    s.r.server.log().write(QStringLiteral("Recusado a %1 (%2): o nome de usuário \"%3\" tem %4 caracteres; "
                                          "o máximo é %5")
                               .arg(s.ator.Username(), s.r.session.peer(), u.Username().left(40))
                               .arg(u.Username().size())
                               .arg(largura));
    return false;
}

Reply salvaUsuario(Salvamento &s) {
    TDM &dm = sessionEngine(s.r.session);
    TqzUsuario u;
    std::lock_guard ordem(s.r.server.salvamentoObjetos());
    // The checks and the save are one transaction: two saves cannot both take away the last administrator.
    TTranDM tr(dm, {&dm.tUsuario});
    bool eraAdminAtivo = false;
    if (s.novo) {
        if (!leResto(s, u)) return {ResRegistroInvalido, {}};
        if (u.Username().trimmed().isEmpty()) return {ResRegistroInvalido, {}};
        if (!nomeCabe(s, u)) return {ResRegistroInvalido, {}};
        TqzUsuario existente;
        if (leLinha(dm.DB(), tcUsuario, Variant(u.Username()), existente)) return {ResItemRepetido, {}};
    } else {
        if (!leLinha(dm.DB(), tcUsuario, s.chave, u)) return {ResItemInexistente, {}};
        eraAdminAtivo = u.Admin() && !u.Inativo();
        u.AtualizaCache();
        if (!leResto(s, u)) return {ResRegistroInvalido, {}};
        poeChave(u, s.chave);
    }
    const QString senha = u.Senha();
    u.SetSenha(QString());
    if (!s.ator.Admin()) {
        // Anyone else may only change their own password.
        const bool soPropriaSenha = !s.novo && u.Username() == s.ator.Username() && !u.HaAlteracoes();
        if (!soPropriaSenha) return {ResSemDireito, {}};
    }
    if (eraAdminAtivo && !(u.Admin() && !u.Inativo()) && activeAdmins(dm.DB()) <= 1) {
        s.r.server.log().write(
            QStringLiteral("Recusado: o último administrador ativo não pode deixar de sê-lo"));
        return {ResSemDireito, {}};
    }
    u.SetSenha(senha);
    dm.SalvaUsuario(u); // hashes a new password; an empty one keeps the stored hash
    tr.Commit();
    u.SetSenha(QString());
    avisa(s.r.server, u, s.novo, !senha.isEmpty());
    return {ResOk, {}};
}

// Read, changed, checked and written under the lock of the tables the save writes, and told to the terminals
// before the next save begins: two terminals saving at once both keep their change, and the event says what
// changed against the row as it was stored, not against an older read.
Reply salvaConfig(Salvamento &s) {
    if (!PermitidoUsuario(s.ator, drOpcoes)) return {ResSemDireito, {}};
    TDM &dm = sessionEngine(s.r.session);
    std::lock_guard ordem(s.r.server.salvamentoObjetos());
    TTranDM tr(dm, {&dm.tConfig, &dm.tProduto});
    std::unique_ptr<TqzConfig> c = leConfigLoja(dm.DB());
    const QString urls = c->GetUrls();
    c->AtualizaCache();
    if (!leResto(s, *c)) return {ResRegistroInvalido, {}};
    // The service-URL table comes only from the server's side, never from a terminal's save.
    c->SetUrls(urls);
    dm.SalvaConfig(*c);
    // The engine posts with the row as stored; the requests already running keep the snapshot they began
    // with.
    std::shared_ptr<TqzConfig> gravada = leConfigLoja(dm.DB());
    tr.Commit();
    s.r.server.configLoja().publica(std::move(gravada));
    avisa(s.r.server, *c, false); // there is one configuration: a "new" one changes it
    return {ResOk, {}};
}

// Another kind already called so (case and blanks aside); a kind keeps its own name.
bool nomeDeOutraEspecie(db::Database &db, const QString &nome, std::uint16_t id) {
    std::unique_ptr<db::Table> t = abreTabela(db, *tabelaDe(tcEspecie));
    const QString procurado = nome.trimmed();
    for (t->first(); !t->eof(); t->next()) {
        if (t->field(QStringLiteral("ID")).asInt() == id) continue;
        if (t->field(QStringLiteral("Nome")).asString().trimmed().compare(procurado, Qt::CaseInsensitive) ==
            0)
            return true;
    }
    return false;
}

Reply salvaEspecie(Salvamento &s) {
    if (!PermitidoUsuario(s.ator, drOpcoes)) return {ResSemDireito, {}};
    TDM &dm = sessionEngine(s.r.session);
    std::lock_guard ordem(s.r.server.salvamentoObjetos());
    TTranDM tr(dm, {&dm.tEspecie});
    TqzEspecie e;
    QString nomeAntes;
    if (s.novo) {
        if (!leResto(s, e)) return {ResRegistroInvalido, {}};
        if (e.ID() != 0) {
            TqzEspecie existente;
            if (leLinha(dm.DB(), tcEspecie, Variant(int(e.ID())), existente)) return {ResItemRepetido, {}};
        }
    } else {
        if (!leLinha(dm.DB(), tcEspecie, s.chave, e)) return {ResItemInexistente, {}};
        nomeAntes = e.Nome();
        e.AtualizaCache();
        if (!leResto(s, e)) return {ResRegistroInvalido, {}};
        poeChave(e, s.chave);
    }
    if ((s.novo || e.Nome() != nomeAntes) && nomeDeOutraEspecie(dm.DB(), e.Nome(), e.ID())) {
        s.r.server.log().write(QStringLiteral("Recusado a %1 (%2): já existe a espécie \"%3\"")
                                   .arg(s.ator.Username(), s.r.session.peer(), e.Nome()));
        return {ResItemRepetido, {}};
    }
    dm.SalvaEspecie(e); // a new kind without ID gets the next one
    tr.Commit();
    avisa(s.r.server, e, s.novo);
    return {ResOk, {}};
}

Reply salvaTipoTran(Salvamento &s) {
    if (!PermitidoUsuario(s.ator, drOpcoes)) return {ResSemDireito, {}};
    TDM &dm = sessionEngine(s.r.session);
    std::lock_guard ordem(s.r.server.salvamentoObjetos());
    TTranDM tr(dm, {&dm.tTipoTran});
    TqzTipoTran t;
    if (s.novo) {
        if (!leResto(s, t)) return {ResRegistroInvalido, {}};
        TqzTipoTran existente;
        if (leLinha(dm.DB(), tcTipoTran, Variant(int(t.Tipo)), existente)) return {ResItemRepetido, {}};
    } else {
        if (!leLinha(dm.DB(), tcTipoTran, s.chave, t)) return {ResItemInexistente, {}};
        t.AtualizaCache();
        if (!leResto(s, t)) return {ResRegistroInvalido, {}};
        poeChave(t, s.chave);
    }
    dm.SalvaTipoTran(t);
    tr.Commit();
    avisa(s.r.server, t, s.novo);
    return {ResOk, {}};
}

// Handle, class type and key as text, then the property stream: all of a new object, what changed of another.
Reply salvaStreamObj(Request &r) {
    MemoryStream stream(r.payload);
    std::int32_t handle = 0;
    int tipo = 0;
    QString chaveTexto;
    try {
        ObjectReader R(stream);
        handle = R.readInteger();
        tipo = R.readInteger();
        chaveTexto = R.readString();
    } catch (const StreamError &) {
        return {ResRegistroInvalido, {}};
    }
    if (!r.session.ownsHandle(handle)) return {ResHandleInvalido, {}};
    if (tipo != tcUsuario && tipo != tcConfig && tipo != tcEspecie && tipo != tcTipoTran)
        return {ResTipoClasseInvalido, {}};
    // A change names its object by the key; a new object is known by its stream.
    const std::optional<Variant> chave = chaveDoTipo(tipo, chaveTexto);
    if (!chave && r.id == ReqAlteraObj) return {ResRegistroInvalido, {}};
    std::unique_ptr<TqzUsuario> ator = actingUser(r.session, handle);
    if (!ator) return {ResSemDireito, {}};
    Salvamento s{r, r.id == ReqNovoObj, chave.value_or(Variant(0)), *ator, stream};
    try {
        switch (tipo) {
        case tcUsuario:
            return salvaUsuario(s);
        case tcConfig:
            return salvaConfig(s);
        case tcEspecie:
            return salvaEspecie(s);
        default:
            return salvaTipoTran(s);
        }
    } catch (const ObjectReadError &e) {
        r.server.log().write(
            QStringLiteral("%1 (%2): fluxo do objeto inválido: %3")
                .arg(r.id == ReqNovoObj ? QStringLiteral("NovoObj") : QStringLiteral("AlteraObj"),
                     r.session.peer(), QString::fromUtf8(e.what())));
        return {ResRegistroInvalido, {}};
    }
}

// --- deletes ---

Reply apagaObj(Request &r) {
    const std::optional<TRegApagaObj> reg = LeRegApagaObj(r.payload);
    if (!reg) return {ResRegistroInvalido, {}};
    if (!r.session.ownsHandle(reg->Handle)) return {ResHandleInvalido, {}};
    // Transaction types are the engine's own table: they are never deleted.
    if (reg->TipoClasse != tcUsuario && reg->TipoClasse != tcEspecie) return {ResTipoClasseInvalido, {}};
    std::unique_ptr<TqzUsuario> ator = actingUser(r.session, reg->Handle);
    if (!ator) return {ResSemDireito, {}};
    if (reg->TipoClasse == tcUsuario ? !ator->Admin() : !PermitidoUsuario(*ator, drOpcoes))
        return {ResSemDireito, {}};
    const std::optional<Variant> chave = chaveDoTipo(reg->TipoClasse, reg->Chave);
    if (!chave) return {ResItemInexistente, {}};

    db::Database &db = r.session.database();
    const Tabela &tab = *tabelaDe(reg->TipoClasse);
    // The table outlives the guard, which looks at it when a refusal below rolls back.
    std::unique_ptr<db::Table> t;
    db::TransactionGuard tr(db, {QString::fromLatin1(tab.nome)});
    t = abreTabela(db, tab);
    tr.watch(*t);
    if (!t->findKey({*chave})) return {ResItemInexistente, {}};
    if (reg->TipoClasse == tcUsuario && t->field(QStringLiteral("Admin")).asBool() &&
        !t->field(QStringLiteral("Inativo")).asBool() && activeAdmins(db) <= 1) {
        r.server.log().write(QStringLiteral("Recusado: o último administrador ativo não pode ser apagado"));
        return {ResSemDireito, {}};
    }
    t->deleteRecord();
    tr.commit();
    r.server.broadcastEvent(qzmc_DestroiObj, EventoDestroiObj(reg->TipoClasse, chave->toString()));
    return {ResOk, {}};
}

} // namespace

void registerObjectHandlers(StoreServer &server) {
    server.handlers().add(ReqNovoObj, QStringLiteral("NovoObj"), salvaStreamObj, ResExcSalvaStreamObj);
    server.handlers().add(ReqAlteraObj, QStringLiteral("AlteraObj"), salvaStreamObj, ResExcSalvaStreamObj);
    server.handlers().add(ReqApagaObj, QStringLiteral("ApagaObj"), apagaObj, ResExcApagaObj);
    server.handlers().add(ReqObtemLista, QStringLiteral("ObtemLista"), obtemLista, ResExcObtemStreamListaObj);
    server.handlers().add(ReqObtemStreamConfig, QStringLiteral("ObtemStreamConfig"), obtemStreamConfig,
                          ResExcObtemStreamConfig);
    server.handlers().add(ReqObtemPastaServ, QStringLiteral("ObtemPastaServ"), obtemPastaServ);
}

} // namespace qz::server
