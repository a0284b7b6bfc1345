// The main data module's fiscal switches, the fiscal checks of customers and tax rules, and the notice sent
// to the maker when fiscal issuing is switched on or the issuer's identity changes.
#include <QDateTime>
#include <QUrl>

#include "base/qzDebugLog.h"
#include "cloud/qelUrls.h"
#include "objects/qzBaseDocumentos.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzBaseTexto.h"
#include "objects/qzConfig.h"
#include "objects/qzEndereco.h"
#include "objects/qzLocalIni.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/db/TableGuards.h"
#include "platform/net/HttpClient.h"
#include "platform/net/MultipartStream.h"
#include "shell/Dados.h"
#include "shell/DialogosDados.h"
#include "shell/TabelasDados.h"

namespace {

// The document types that CorrigeTipoNFEVenda takes and returns.
constexpr std::uint8_t tdNenhum = 0;
constexpr std::uint8_t tdNFCe = 1;
constexpr std::uint8_t tdSAT = 2;
constexpr std::uint8_t tdNFe = 3;
constexpr int AmbProducao = 1;
constexpr int AmbHomologacao = 2;

bool campo(qz::db::Table &t, const char *aNome) {
    return t.field(QString::fromLatin1(aNome)).asBool();
}

// A transaction that is not cancelled (a null flag is not cancelled) in the environment.
bool existeTranNoAmbiente(qz::db::Database &db, int aAmb) {
    // The null test is needed because in SQL a null compared with :f is not true, so the row would
    // drop out of the count.
    qz::db::Query q(db,
                    QStringLiteral("SELECT COUNT(*) FROM Tran WHERE (Cancelado IS NULL OR Cancelado = :f) "
                                   "AND AmbNFe = :amb"));
    q.setParam(QStringLiteral("f"), false);
    q.setParam(QStringLiteral("amb"), aAmb);
    q.open();
    return q.field(0).asInt64() > 0;
}

// The caller passes digits alone; the customer's PJuridica flag picks which of the two checks
// applies.
bool docValido(const QString &aDigitos, bool aPJuridica) {
    return aPJuridica ? CNPJValido(aDigitos) : CPFValido(aDigitos);
}

} // namespace

// The settings table, placed on a row when it has one. The switches below read their fields
// through it.
qz::db::Table &TDados::NFConfig() {
    qz::db::Table &t = Tab().tNFConfig;
    // Both ends true at once means the cursor rests on no row, so it is moved to the first before
    // a caller reads a field.
    if (t.eof() && t.bof()) t.first();
    return t;
}

bool TDados::NFCeAtivo() {
    return campo(NFConfig(), "EmitirNFCe");
}

bool TDados::NFeAtivo() {
    return campo(NFConfig(), "EmitirNFE");
}

bool TDados::NFAtivo() {
    return NFCeAtivo() || NFeAtivo();
}

// ESAT counts only together with EmitirNFCe; left on by itself it has no effect.
bool TDados::SATAtivo() {
    return NFCeAtivo() && campo(NFConfig(), "ESAT");
}

// With NF-e on and NFC-e off a sale can only take NF-e, so nfe_venda matters only when both are
// on.
bool TDados::EmiteNFeVenda() {
    return NFeAtivo() && (!NFCeAtivo() || campo(NFConfig(), "nfe_venda"));
}

bool TDados::EscolherTipoDoc() {
    return NFeAtivo() && NFCeAtivo() && campo(NFConfig(), "nfe_venda");
}

// Turns a sale's document type into one the current settings allow. A type that still fits comes
// back as it is, and so does any type when neither document is switched on. Example: type 1 with
// EmitirNFCe and ESAT on and nfe_venda_norm off does not fit, and becomes 2.
std::uint8_t TDados::CorrigeTipoNFEVenda(std::uint8_t aTipo) {
    if (!NFAtivo()) return aTipo;
    qz::db::Table &t = NFConfig();
    const bool nfce = NFCeAtivo();
    const bool nfe = NFeAtivo();
    const bool esat = campo(t, "ESAT");
    const bool nfeVenda = campo(t, "nfe_venda");
    const bool nfeVendaNorm = campo(t, "nfe_venda_norm");
    bool corrigir = false;
    switch (aTipo) {
    case tdNFCe:
        corrigir = !nfce || esat;
        break;
    case tdSAT:
        corrigir = !nfce || !esat;
        break;
    case tdNFe:
        corrigir = !nfe || !nfeVendaNorm;
        break;
    case tdNenhum:
        // With both documents on and nfe_venda set, no type means that the default applies:
        // tipodoc_padrao 1 gives the NFC-e or SAT type, 2 gives NF-e, and another value leaves the
        // type at none.
        if (nfe && nfce && nfeVenda) {
            switch (t.field(QStringLiteral("tipodoc_padrao")).asInt()) {
            case 1:
                return esat ? tdSAT : tdNFCe;
            case 2:
                return tdNFe;
            default:
                return tdNenhum;
            }
        }
        corrigir = true;
        break;
    default:
        return aTipo;
    }
    if (!corrigir) return aTipo;
    // NF-e with nfe_venda_norm comes first as the replacement, then whichever of SAT and NFC-e
    // ESAT selects. With NF-e alone and nfe_venda_norm off neither applies, and the given type is
    // returned unchanged.
    if (nfe && nfeVendaNorm) return tdNFe;
    if (nfce) return esat ? tdSAT : tdNFCe;
    return aTipo;
}

bool TDados::TemVendaHomo() {
    return existeTranNoAmbiente(Db(), AmbHomologacao);
}

bool TDados::TemVendaProd() {
    // When this local setting reads as true the answer is false and the table is not queried.
    if (TextoToBool(IniLocal().value(QStringLiteral("xydost")), false)) return false;
    return existeTranNoAmbiente(Db(), AmbProducao);
}

bool TDados::TemInutRej() {
    // Every rejected voiding counts, whatever its ID.
    qz::db::Query q(Db(), QStringLiteral("SELECT COUNT(*) FROM nfe_inut WHERE RejErro = :t"));
    q.setParam(QStringLiteral("t"), true);
    q.open();
    return q.field(0).asInt64() > 0;
}

// Returns 1 only for a document number that is present and invalid. A customer not found or
// without digits in Cpf passes with 0, unlike in ClienteOkNFE, where a Brazilian address requires
// the number.
std::uint8_t TDados::ClienteOKNFCE_SAT(std::int32_t aCliente) {
    qz::db::Table &t = Tab().tbCli;
    if (!t.findKey({aCliente})) return 0;
    const QString digitos = SoDigitos(t.field(QStringLiteral("Cpf")).asString());
    if (digitos.isEmpty()) return 0;
    return docValido(digitos, campo(t, "PJuridica")) ? 0 : 1;
}

// Returns 0 when the customer can receive an NF-e, 1 for a missing main address or a bad document,
// and 2 for an address that fails NFeOk. The document is tested first, so a customer failing both
// gets 1.
std::uint8_t TDados::ClienteOkNFE(std::int32_t aCliente) {
    const std::optional<TqzEndereco> e = EndPrincipal(aCliente);
    if (!e) return 1;
    qz::db::Table &t = Tab().tbCli;
    // A foreign address skips the CPF/CNPJ test, but still has to pass NFeOk.
    if (e->is_br()) {
        const QString digitos = SoDigitos(t.field(QStringLiteral("Cpf")).asString());
        if (digitos.isEmpty() || !docValido(digitos, campo(t, "PJuridica"))) return 1;
    }
    return e->NFeOk() ? 0 : 2;
}

// On success tbEnd is left on the address found, so the caller can read its fields.
bool TDados::AchaEnd(const qz::Guid &aID) {
    qz::db::Table &t = Tab().tbEnd;
    if (!t.isOpen()) t.open();
    t.refresh();
    if (t.isEmpty()) return false;
    // After the refresh the cursor may already be on the wanted row, which saves the search.
    if (t.field(QStringLiteral("endereco_id")).asString() == aID.toString()) return true;
    return t.locate(QStringLiteral("endereco_id"), {qz::Variant(aID.toString())});
}

// Asks for the Consumidor answer once: only for a customer with PJuridica set whose field is still
// null. False means that the dialog was refused; a customer who is not found does not hold up the
// caller.
bool TDados::ChecaCliConsumidorOk(std::int32_t aCliente) {
    qz::db::Table &t = Tab().tbCli;
    if (!t.findKey({aCliente})) return true;
    if (!campo(t, "PJuridica") || !t.field(QStringLiteral("Consumidor")).isNull()) return true;
    bool consumidor = false;
    if (!Dialogo(DialogosDados().TFrmConsumidor_Consumidor, "TFrmConsumidor.Consumidor")(consumidor))
        return false;
    // The dialog may have been open for long, so the customer is looked up again before the edit;
    // if it is gone there is nothing to write.
    if (!t.findKey({aCliente})) return true;
    t.edit();
    try {
        t.field(QStringLiteral("Consumidor")).setBool(consumidor);
        t.post();
    } catch (...) {
        // Leaves edit mode before passing the error on, so the shared table is not left with a
        // half-made change.
        t.cancel();
        throw;
    }
    return true;
}

namespace {

// True as soon as one row of the tax rule passes the test. The guard gives the shared table its
// former view back on both ways out.
bool algumCfop(qz::db::Table &t, std::uint32_t aTrib, bool (*aTeste)(std::uint16_t)) {
    qz::db::ViewGuard guarda(t);
    t.setRange({std::int64_t(aTrib)}, {std::int64_t(aTrib)});
    for (t.first(); !t.eof(); t.next()) {
        const std::int64_t cfop = t.field(QStringLiteral("cfop")).asInt64();
        // The range is tested before the narrowing: 70000 cast to 16 bits would become 4464 and be
        // tested as another code.
        if (cfop > 0 && cfop <= 0xFFFF && aTeste(std::uint16_t(cfop))) return true;
    }
    return false;
}

} // namespace

bool TDados::TribTemSt(std::uint32_t aTrib) {
    return algumCfop(Tab().tbBRTrib_Tipo, aTrib, &CFOPTemST);
}

bool TDados::TribTemCFOPCombustivel(std::uint32_t aTrib) {
    return algumCfop(Tab().tbBRTrib_Tipo, aTrib, &CFOPCombustivel);
}

// Unlike the two checks above, this one reads a single code, the CFOP_nfce text on the rule's own
// row, so there is no loop.
bool TDados::TribTemCFOPCombustivelNFCe(std::uint32_t aTrib) {
    qz::db::Table &t = Tab().tBrTrib;
    qz::db::ViewGuard guarda(t);
    t.setRange({std::int64_t(aTrib)}, {std::int64_t(aTrib)});
    t.first();
    if (t.eof()) return false;
    bool ok = false;
    const uint cfop = t.field(QStringLiteral("CFOP_nfce")).asString().trimmed().toUInt(&ok);
    // An empty or non-numeric text leaves ok false and counts as no fuel code.
    return ok && cfop <= 0xFFFF && CFOPCombustivel(std::uint16_t(cfop));
}

// Non-empty former values make this a change notice; with both empty it announces the activation.
// Standard exceptions end in the debug log, so a notice that cannot be sent does not interrupt the
// caller.
void TDados::EnviaEmailAtivacaoNF(bool aNFe, const QString &aCNPJAnt, const QString &aRazaoSocialAnt) {
    const QString doc = aNFe ? QStringLiteral("NF-e") : QStringLiteral("NFC-e");
    try {
        const QString caixaPostal = IniLocal().value(DadosCfg::EmailAvisoNF).trimmed();
        if (caixaPostal.isEmpty()) {
            LogDebugObj(this, QStringLiteral("EnviaEmailAtivacaoNF - sem caixa postal de aviso"));
            return;
        }
        qz::db::Table &nf = NFConfig();
        const QString cnpj = nf.field(QStringLiteral("CNPJ")).asString();
        const QString razao = nf.field(QStringLiteral("RazaoSocial")).asString();
        const QString conta = ConfigGlobal().Conta;
        const QString agora = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
        const bool alteracao = !aCNPJAnt.isEmpty() || !aRazaoSocialAnt.isEmpty();
        QString assunto;
        QString corpo;
        if (alteracao) {
            QString mudancas;
            if (!aCNPJAnt.isEmpty())
                mudancas = QStringLiteral("Alterou o CNPJ de ") + aCNPJAnt + " para " + cnpj;
            // The joining word goes in only when both parts are present, so a single change reads
            // as one plain clause.
            if (!aCNPJAnt.isEmpty() && !aRazaoSocialAnt.isEmpty()) mudancas += QStringLiteral(" e ");
            if (!aRazaoSocialAnt.isEmpty())
                mudancas += QStringLiteral("Alterou a Razão social de ") + aRazaoSocialAnt + " para " + razao;
            assunto = QStringLiteral("Alterou dados ") + doc + QStringLiteral(": ") + conta;
            corpo = QStringLiteral("A loja ") + conta +
                    QStringLiteral(" fez alterações nos dados para a emissão de ") + doc +
                    QStringLiteral(" em ") + agora + QStringLiteral(": ") + mudancas;
        } else {
            assunto = QStringLiteral("Ativou ") + doc + QStringLiteral(": ") + conta;
            corpo = QStringLiteral("A loja ") + conta + QStringLiteral(", Razao Social: ") + razao +
                    QStringLiteral(", UF: ") + nf.field(QStringLiteral("End_UF")).asString() +
                    QStringLiteral(", CNPJ: ") + cnpj + QStringLiteral(", ativou a emissão de ") + doc +
                    QStringLiteral(" em ") + agora + QStringLiteral(".");
        }
        qz::net::MultipartStream form;
        form.addFormField(QStringLiteral("from_name"),
                          aNFe ? QStringLiteral("NFe QEL") : QStringLiteral("NFCe QEL"));
        // The same mailbox is sender and recipient.
        form.addFormField(QStringLiteral("from_email"), caixaPostal);
        form.addFormField(QStringLiteral("to[][email]"), caixaPostal);
        form.addFormField(QStringLiteral("to[][name]"), QString());
        form.addFormField(QStringLiteral("subject"), assunto);
        form.addFormField(QStringLiteral("body"), corpo);
        form.addFormField(QStringLiteral("tags"), aNFe ? QStringLiteral("nfe") : QStringLiteral("nfce"));

        qz::net::HttpRequest req;
        req.method = qz::net::HttpMethod::Post;
        req.url = QUrl(TqelUrls::Instance().cleanUrl(QStringLiteral("mailer")));
        req.body = form.data();
        req.contentType = form.contentType();
        req.followRedirects = true;
        const qz::net::HttpReply r = qz::net::HttpClient::send(req);
        // An answer outside 200 to 299 is logged and not tried again here.
        if (r.status < 200 || r.status > 299)
            LogDebugObj(this, QStringLiteral("EnviaEmailAtivacaoNF - HTTP %1").arg(r.status));
    } catch (const std::exception &e) {
        LogDebugObjEx(this,
                      QStringLiteral("TDados.EnviaEmailAtivacao ") + doc + QStringLiteral(" - Exception: ") +
                          QString::fromUtf8(e.what()),
                      true);
    }
}
