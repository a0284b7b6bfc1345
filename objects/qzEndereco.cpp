/*
 * Holds one postal address, moves it to and from a dataset row and turns it into display texts.
 * Loading and saving probe for the columns that differ, so the same code serves both row layouts.
 * The summaries are put together with add(), which skips blank parts, and the address's country
 * decides how the street lines are laid out. A missing country is filled from ConfigGlobal(),
 * which is read as soon as an address is constructed.
 */
#include "objects/qzEndereco.h"

#include <optional>

#include "objects/qzBaseTexto.h"
#include "objects/qzConfig.h"
#include "platform/db/Dataset.h"

namespace {

const QString kQuebra = QStringLiteral("\r\n");

// Appends the trimmed text, after the separator when the summary already holds something.
void add(QString &aResumo, const QString &aTexto, const QString &aSep) {
    const QString t = aTexto.trimmed();
    if (t.isEmpty()) return;
    // The separator goes in front of a new part, so a skipped part leaves no stray separator
    // behind.
    if (!aResumo.isEmpty()) aResumo += aSep;
    aResumo += t;
}

// Lets optional columns be tested before they are read or written.
bool hasField(qz::db::Dataset &aDataset, const QString &aNome) {
    return aDataset.fieldIndex(aNome) >= 0;
}

} // namespace

TqzEndereco::TqzEndereco() {
    Clear();
}

// Each call draws a fresh id, so a cleared object is a new address and no longer stands for the
// row it was loaded from.
void TqzEndereco::Clear() {
    enID = qz::Guid::create();
    enEndereco.clear();
    enEndereco2.clear();
    enCidade.clear();
    enUF.clear();
    enBairro.clear();
    enCEP.clear();
    enNumero.clear();
    enCodMun.clear();
    enDest.clear();
    enPais = ConfigGlobal().PaisNorm();
    enObs.clear();
    enPos = 0;
    enCliente = 0;
    enDefCad = false;
    enDefCobr = false;
    enDefEntrega = false;
}

void TqzEndereco::Assign(const TqzEndereco &aOutro) {
    *this = aOutro;
}

void TqzEndereco::LoadFromDataset(qz::db::Dataset &aDataset) {
    const qz::db::Field id = aDataset.field(QStringLiteral("endereco_id"));
    // A null column leaves the id the object already holds; only an empty one is replaced below.
    if (!id.isNull()) {
        // A damaged id reads as none: the address gets a new one rather than failing to open.
        const std::optional<qz::Guid> lido = qz::Guid::tryParse(id.asString());
        enID = lido.value_or(qz::Guid::empty());
    }
    if (enID.isEmpty()) enID = qz::Guid::create();
    // A row with cliente_id names its owner there. Without that column the row is the customer
    // itself, so its own id is the owner.
    enCliente = std::uint32_t(hasField(aDataset, QStringLiteral("cliente_id"))
                                  ? aDataset.field(QStringLiteral("cliente_id")).asInt64()
                                  : aDataset.field(QStringLiteral("id")).asInt64());
    enEndereco = aDataset.field(QStringLiteral("endereco")).asString();
    enEndereco2 = aDataset.field(QStringLiteral("endereco2")).asString();
    enCidade = aDataset.field(QStringLiteral("cidade")).asString();
    enUF = aDataset.field(QStringLiteral("uf")).asString();
    enBairro = aDataset.field(QStringLiteral("bairro")).asString();
    enCEP = aDataset.field(QStringLiteral("CEP")).asString();
    enNumero = aDataset.field(QStringLiteral("end_numero")).asString();
    enCodMun = aDataset.field(QStringLiteral("end_CodMun")).asString();
    enDest = aDataset.field(QStringLiteral("end_dest")).asString();
    enPais = aDataset.field(QStringLiteral("pais")).asString();
    // Keeps the country filled, since is_br() and is_foreign() compare it and an empty one would
    // count as foreign.
    if (enPais.isEmpty()) enPais = ConfigGlobal().PaisNorm();
    enObs = aDataset.field(QStringLiteral("end_obs")).asString();
    enPos = hasField(aDataset, QStringLiteral("pos"))
                ? std::uint8_t(aDataset.field(QStringLiteral("pos")).asInt())
                : 0;
    // An absent flag column reads as true, because the main address of a customer row serves as
    // the default for every purpose.
    const auto flag = [&](const QString &aNome) {
        return hasField(aDataset, aNome) ? aDataset.field(aNome).asBool() : true;
    };
    enDefCad = flag(QStringLiteral("def_cad"));
    enDefCobr = flag(QStringLiteral("def_cob"));
    enDefEntrega = flag(QStringLiteral("def_ent"));
}

// Mirrors LoadFromDataset: the owner goes to cliente_id, or to id when the row has no such column.
// Position and flags are written only where their columns exist, so the true flags assumed on
// loading a customer row are not stored there.
void TqzEndereco::SaveToDataset(qz::db::Dataset &aDataset) const {
    aDataset.field(QStringLiteral("endereco_id")).setString(enID.toString());
    if (hasField(aDataset, QStringLiteral("cliente_id")))
        aDataset.field(QStringLiteral("cliente_id")).setInt64(enCliente);
    else
        aDataset.field(QStringLiteral("id")).setInt64(enCliente);
    aDataset.field(QStringLiteral("endereco")).setString(enEndereco);
    aDataset.field(QStringLiteral("endereco2")).setString(enEndereco2);
    aDataset.field(QStringLiteral("cidade")).setString(enCidade);
    aDataset.field(QStringLiteral("uf")).setString(enUF);
    aDataset.field(QStringLiteral("bairro")).setString(enBairro);
    aDataset.field(QStringLiteral("CEP")).setString(enCEP);
    aDataset.field(QStringLiteral("end_numero")).setString(enNumero);
    aDataset.field(QStringLiteral("end_CodMun")).setString(enCodMun);
    aDataset.field(QStringLiteral("end_dest")).setString(enDest);
    aDataset.field(QStringLiteral("pais")).setString(enPais);
    aDataset.field(QStringLiteral("end_obs")).setString(enObs);
    if (hasField(aDataset, QStringLiteral("pos"))) aDataset.field(QStringLiteral("pos")).setInt(enPos);
    if (hasField(aDataset, QStringLiteral("def_cad")))
        aDataset.field(QStringLiteral("def_cad")).setBool(enDefCad);
    if (hasField(aDataset, QStringLiteral("def_cob")))
        aDataset.field(QStringLiteral("def_cob")).setBool(enDefCobr);
    if (hasField(aDataset, QStringLiteral("def_ent")))
        aDataset.field(QStringLiteral("def_ent")).setBool(enDefEntrega);
}

// Texts compare exactly, so a change of case or a trailing space counts as a change. A new field
// must be added here too, or edits to it go unnoticed.
bool TqzEndereco::Alterou(const TqzEndereco &aOutro) const {
    return enEndereco != aOutro.enEndereco || enEndereco2 != aOutro.enEndereco2 ||
           enCidade != aOutro.enCidade || enUF != aOutro.enUF || enBairro != aOutro.enBairro ||
           enCEP != aOutro.enCEP || enNumero != aOutro.enNumero || enCodMun != aOutro.enCodMun ||
           enDest != aOutro.enDest || enPais != aOutro.enPais || enPos != aOutro.enPos ||
           enCliente != aOutro.enCliente || enObs != aOutro.enObs || enDefCad != aOutro.enDefCad ||
           enDefCobr != aOutro.enDefCobr || enDefEntrega != aOutro.enDefEntrega;
}

bool TqzEndereco::is_br() const {
    return enPais.compare(QLatin1String("BR"), Qt::CaseInsensitive) == 0;
}

// Foreign is relative to the store's country, not to Brazil: if PaisNorm() gives PT, an address in
// BR is foreign while is_br() is also true.
bool TqzEndereco::is_foreign() const {
    return enPais.compare(ConfigGlobal().PaisNorm(), Qt::CaseInsensitive) != 0;
}

bool TqzEndereco::NFeOk() const {
    // An address outside Brazil needs just street and city; number, state, municipality code and
    // postal code are required for Brazilian ones alone.
    if (!is_br()) return !enEndereco.trimmed().isEmpty() && !enCidade.trimmed().isEmpty();
    return !enEndereco.trimmed().isEmpty() && !enNumero.trimmed().isEmpty() &&
           !enCidade.trimmed().isEmpty() && !enUF.trimmed().isEmpty() && !SoDigitos(enCodMun).isEmpty() &&
           SoDigitos(enCEP).size() == 8;
}

// The country is left out because Clear() fills it, so a freshly cleared address still counts as
// empty. Municipality code and remarks do not count either, while a text of spaces alone does make
// the address non-empty.
bool TqzEndereco::Vazio() const {
    return enEndereco.isEmpty() && enEndereco2.isEmpty() && enCidade.isEmpty() && enUF.isEmpty() &&
           enBairro.isEmpty() && enCEP.isEmpty() && enNumero.isEmpty() && enDest.isEmpty();
}

QString TqzEndereco::LinhaRua() const {
    // The outer trim removes the spaces left at the end when number and complement are blank.
    return (enEndereco + QLatin1Char(' ') + enNumero.trimmed() + QLatin1Char(' ') + enEndereco2.trimmed())
        .trimmed();
}

QString TqzEndereco::DestERua() const {
    QString r;
    add(r, enDest, kQuebra);
    if (is_br()) {
        add(r, LinhaRua(), kQuebra);
    } else {
        // Outside Brazil the two street texts stay on separate lines and enNumero is not printed.
        add(r, enEndereco, kQuebra);
        add(r, enEndereco2, kQuebra);
    }
    return r;
}

QString TqzEndereco::Resumo() const {
    QString r = DestERua();
    add(r, enBairro, kQuebra);
    add(r, enCidade, kQuebra);
    // City Santos, state SP and postal code 11010-000 give one line, "Santos, SP, 11010-000". If
    // the city is blank, the state follows the district on its line instead.
    add(r, enUF, QStringLiteral(", "));
    add(r, enCEP, QStringLiteral(", "));
    if (is_br() && !enCodMun.isEmpty()) add(r, QStringLiteral("IBGE: ") + enCodMun, QStringLiteral(", "));
    add(r, enObs, kQuebra);
    return r;
}

QString TqzEndereco::ResumoEntrega(const TqzEndereco *aRef) const {
    QString r = DestERua();
    add(r, enBairro, kQuebra);
    // Without a reference the city is always considered. City names compare without regard to
    // case, and the state goes or stays together with the city.
    if (!aRef || aRef->enCidade.compare(enCidade, Qt::CaseInsensitive) != 0) {
        add(r, enCidade, kQuebra);
        add(r, enUF, QStringLiteral("-"));
    }
    add(r, enObs, kQuebra);
    return r;
}

QString TqzEndereco::ResumoLinhaUnica() const {
    QString r;
    if (is_br()) {
        // The separator can be empty here because the text is still empty and add() would not use
        // it.
        add(r, LinhaRua(), QString());
    } else {
        add(r, enEndereco, QString());
        add(r, enEndereco2, QStringLiteral(" "));
    }
    // Yields for example "Rua A 10, Centro, Santos-SP". Recipient and remarks are not part of this
    // form.
    add(r, enBairro, QStringLiteral(", "));
    add(r, enCidade, QStringLiteral(", "));
    add(r, enUF, QStringLiteral("-"));
    return r;
}
