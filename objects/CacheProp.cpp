/*
 * Carries an object's stored properties between the live object and four other forms: an in-memory
 * snapshot, the object stream, a dataset row and JSON. Each path walks the property table or the
 * dataset's fields, moves values as TPropValor through the property's Le and Grava, and skips
 * entries that are not Armazenado. LeProps sets the baseline that AlteradaParaGravar compares
 * with, so it has to run before SoAlterados can leave anything out. Loading from a stream or a row
 * does not touch that baseline, so loaded values that differ from it count as changed until
 * LeProps runs again.
 */
#include "objects/CacheProp.h"

#include <stdexcept>
#include <typeinfo>

#include <QJsonValue>

#include "base/qzDebugLog.h"
#include "objects/ClasseCS.h"
#include "platform/core/CodePage.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"

namespace {

QString mensagem(const std::exception &e) {
    return QString::fromUtf8(e.what());
}

[[noreturn]] void falha(const QString &texto) {
    throw std::runtime_error(texto.toStdString());
}

// Only the low byte of the ordinal is used, read as a Windows-1252 character: 231 gives "ç".
// LeValor does the reverse when the stream is read.
QString textoDoCaractere(std::int32_t ordinal) {
    const char c = char(std::uint8_t(ordinal));
    return qz::Win1252::decode(QByteArrayView(&c, 1));
}

QJsonValue jsonDeVariant(const qz::Variant &v) {
    switch (v.kind()) {
    case qz::Variant::Kind::Empty:
    case qz::Variant::Kind::Null:
        return QJsonValue(QJsonValue::Null);
    case qz::Variant::Kind::Integer:
    case qz::Variant::Kind::Int64:
        return QJsonValue(qint64(v.toInt64()));
    case qz::Variant::Kind::Double:
    case qz::Variant::Kind::Currency:
    case qz::Variant::Kind::Date:
        return QJsonValue(v.toDouble()); // JSON numbers are doubles
    case qz::Variant::Kind::String:
        return QJsonValue(v.toString());
    case qz::Variant::Kind::Boolean:
        return QJsonValue(v.toBool());
    }
    // Reached only by a kind that the switch does not list; it then goes out as null, like Empty
    // and Null.
    return QJsonValue(QJsonValue::Null);
}

} // namespace

// Items are matched by the address of the property entry, so prop must come from this object's own
// table and not be a copy. The returned pointer lasts only until FItens grows or is cleared.
const TCachePropItem *TCacheProp::Item(const TPropInfo &prop) const {
    for (const auto &item : FItens)
        if (item.pcPropInfo == &prop) return &item;
    return nullptr;
}

void TCacheProp::LeProps() {
    for (const TPropInfo *p : FObj.Propriedades()) {
        if (!p->Armazenado) continue;
        TPropValor valor = p->Le(FObj);
        // A later call finds the item already there and replaces its value in place, which moves
        // the baseline to the current state without adding a second item for the property.
        const auto it = std::find_if(FItens.begin(), FItens.end(),
                                     [p](const TCachePropItem &i) { return i.pcPropInfo == p; });
        if (it != FItens.end())
            it->pcValor = std::move(valor);
        else
            FItens.push_back({p, std::move(valor)});
    }
}

// With no snapshot this is false, because there is nothing to compare. AlteradaParaGravar answers
// the opposite in that state, so after Limpa an object reports no change here yet is still written
// in full.
bool TCacheProp::Alterou() const {
    return std::any_of(FItens.begin(), FItens.end(),
                       [this](const TCachePropItem &i) { return !(i.pcValor == i.pcPropInfo->Le(FObj)); });
}

bool TCacheProp::AlteradaParaGravar(const TPropInfo &prop) const {
    const TCachePropItem *item = Item(prop);
    return !item || !(item->pcValor == prop.Le(FObj));
}

// The old values go back through each property's setter, in snapshot order. With no snapshot no
// property is touched, but the list of names from the last read is still emptied.
void TCacheProp::Reverte() {
    for (const auto &item : FItens)
        item.pcPropInfo->Grava(FObj, item.pcValor);
    FPropertiesAlteradas.clear();
}

void TCacheProp::Limpa() {
    FItens.clear();
    FPropertiesAlteradas.clear();
}

// The alternative taken from the value has to agree with Kind: std::get throws on a mismatch, and
// SalvaWriter turns that into an error naming the property. LeValor must read back the same form
// for each kind, so the two switches change together.
void TCacheProp::GravaValor(qz::ObjectWriter &W, const TPropInfo &prop) const {
    const TPropValor valor = prop.Le(FObj);
    switch (prop.Kind) {
    case tkInteger:
    case tkEnumeration:
        W.writeInteger(std::get<std::int32_t>(valor));
        break;
    case tkChar:
        W.writeString(textoDoCaractere(std::get<std::int32_t>(valor)));
        break;
    case tkFloat:
        W.writeExtended(std::get<qz::Extended80>(valor));
        break;
    case tkString:
        W.writeString(std::get<QString>(valor));
        break;
    case tkVariant:
        W.writeVariant(std::get<qz::Variant>(valor));
        break;
    case tkInt64:
        W.writeInteger(std::get<std::int64_t>(valor));
        break;
    }
}

void TCacheProp::SalvaWriter(qz::ObjectWriter &W, bool SoAlterados) {
    const TPropTable &props = FObj.Propriedades();
    // An empty table writes no bytes at all, not even the list marks. An object whose properties
    // are all unchanged still writes an empty list.
    if (props.Vazia()) return;
    // The object goes out whole or not at all.
    qz::MemoryStream buffer;
    qz::ObjectWriter B(buffer);
    // Tells the error text how far the work got: "1" before the first property, then the name of
    // the property being written, and "11" while the list is closed and copied out.
    QString onde = QStringLiteral("1");
    try {
        B.writeListBegin();
        for (const TPropInfo *p : props) {
            if (!p->Armazenado || (SoAlterados && !AlteradaParaGravar(*p))) continue;
            onde = p->Nome;
            try {
                B.writeString(p->Nome);
                GravaValor(B, *p);
            } catch (const std::exception &e) {
                // The inner text names the property and the outer handler adds its own prefix. A
                // failure on a property called Nome reads "TCacheProp.SalvaWriter - Exception
                // Nome: Exception on GravaItemStream.Nome - Exception: " followed by the cause.
                falha(QStringLiteral("Exception on GravaItemStream.") + p->Nome +
                      QStringLiteral(" - Exception: ") + mensagem(e));
            }
        }
        onde = QStringLiteral("11");
        B.writeListEnd();
        // The target stream is first touched here, once the list is closed, so a property that
        // fails to write leaves no partial list behind.
        W.stream().writeBytes(buffer.data());
    } catch (const std::exception &e) {
        falha(QStringLiteral("TCacheProp.SalvaWriter - Exception ") + onde + QStringLiteral(": ") +
              mensagem(e));
    }
}

void TCacheProp::SalvaStream(qz::ByteStream &S, bool SoAlterados) {
    try {
        qz::ObjectWriter W(S);
        SalvaWriter(W, SoAlterados);
    } catch (const std::exception &e) {
        falha(QStringLiteral("TCacheProp.SalvaStream - Exception: ") + mensagem(e));
    }
}

TPropValor TCacheProp::LeValor(qz::ObjectReader &R, const TPropInfo &prop) const {
    switch (prop.Kind) {
    case tkInteger:
    case tkEnumeration:
        return R.readInteger();
    case tkChar: {
        const QString texto = R.readString();
        // Exactly one character is accepted; empty or longer text fails the whole read before any
        // property is set.
        if (texto.size() != 1)
            qz::ObjectReader::fail(QStringLiteral("um caractere esperado para %1").arg(prop.Nome));
        // The cast through uint8_t keeps the ordinal between 0 and 255: "ç" becomes 231, not -25
        // where char is signed.
        return std::int32_t(std::uint8_t(qz::Win1252::encode(texto).at(0)));
    }
    case tkFloat:
        return R.readExtended();
    case tkString:
        return R.readString();
    case tkVariant:
        return R.readVariant();
    case tkInt64:
        return R.readInt64();
    }
    qz::ObjectReader::fail(QStringLiteral("tipo de propriedade não tratado"));
}

bool TCacheProp::LeStream(qz::ByteStream &S) {
    qz::ObjectReader R(S);
    return LeReader(R);
}

// Works in three passes: read every value into lidos, save the current values of the properties
// concerned, then set the new ones. Returns true when names were read, even if none of them
// belongs to a known property.
bool TCacheProp::LeReader(qz::ObjectReader &R) {
    const TPropTable &props = FObj.Propriedades();
    qz::ByteStream &S = R.stream();
    R.readListBegin();

    // The names as read, joined by ";".
    QString nomes;
    bool primeiro = true;
    std::vector<std::pair<const TPropInfo *, TPropValor>> lidos;
    lidos.reserve(std::size_t(props.Count()));
    // Where the next name should be when the writer went through the table in order, as this program's does:
    // its bytes are matched there without making a text of them or hashing it.
    int dica = 0;
    // The size test stops the loop when no more than one byte is left, which is the room the
    // closing mark needs: in a stream of 10 bytes it goes on at position 8 and stops at 9.
    // readListEnd then deals with what remains.
    while (S.position() < S.size() - 1 && !R.endOfList()) {
        QByteArrayView ansi;
        const bool emBytes = R.readAnsiBytes(ansi);
        const TPropInfo *p = emBytes ? props.PorNomeAnsiAPartirDe(ansi, dica) : nullptr;
        QString nome;
        if (p) {
            nome = p->Nome;
        } else {
            nome = emBytes ? qz::Win1252::decode(ansi) : R.readString();
            p = props.PorNome(nome);
            // A name found out of order moves the hint to the entry after it: a match at Indice 7
            // makes 8 the next place to look. An unknown name does not move it here.
            if (p) dica = p->Indice + 1;
        }
        // A flag is used rather than a test for empty text, so the separator depends on how many
        // names were read and not on what they contain. Unknown names join the list too.
        if (!primeiro) nomes += u';';
        primeiro = false;
        nomes += nome;
        // Values stay in stream order and a repeated name is kept twice, so the last one wins when
        // they are set.
        if (p && p->Armazenado) {
            lidos.emplace_back(p, LeValor(R, *p));
        } else {
            // The stream names its value's form, so an unknown property is stepped over instead of misread.
            LogDebugObj(&FObj, QStringLiteral("TCacheProp.LeReader - Propriedade desconhecida: ") + nome);
            R.skipValue();
        }
    }
    R.readListEnd();

    // Every value is in; now set them, and put the old values back if a setter refuses one.
    std::vector<std::pair<const TPropInfo *, TPropValor>> antigos;
    antigos.reserve(lidos.size());
    // Indexed by the property's place in the table, so a property that appears twice in the stream
    // has its old value saved once.
    std::vector<bool> guardado(std::size_t(props.Count()), false);
    for (const auto &[p, v] : lidos) {
        if (guardado[std::size_t(p->Indice)]) continue;
        guardado[std::size_t(p->Indice)] = true;
        antigos.emplace_back(p, p->Le(FObj));
    }
    const TPropInfo *atual = nullptr;
    try {
        for (const auto &[p, v] : lidos) {
            atual = p;
            p->Grava(FObj, v);
        }
    } catch (const std::exception &e) {
        // Undone in reverse order, including properties the loop had not reached yet. Each setter
        // has its own try, so one that refuses its old value does not keep the others from being
        // restored.
        for (auto it = antigos.rbegin(); it != antigos.rend(); ++it) {
            try {
                it->first->Grava(FObj, it->second);
            } catch (const std::exception &) {
            }
        }
        qz::ObjectReader::fail(QStringLiteral("valor inválido para %1: %2").arg(atual->Nome, mensagem(e)));
    }
    // Assigned only after every setter has accepted its value, so a failed read leaves the names
    // of the previous one.
    FPropertiesAlteradas = nomes;
    return !FPropertiesAlteradas.isEmpty();
}

void TCacheProp::LeDataset(qz::db::Dataset &Tab) {
    using qz::db::FieldType;
    const TPropTable &props = FObj.Propriedades();
    // Every field is converted before the first property is set.
    std::vector<std::pair<const TPropInfo *, TPropValor>> valores;
    for (int i = 0; i < Tab.fieldCount(); ++i) {
        qz::db::Field f = Tab.field(i);
        const TPropInfo *p = props.PorNome(f.name());
        if (!p || !p->Armazenado) continue;
        switch (p->Kind) {
        case tkInteger:
            // Cut to 32 bits: 4294967295 from an unsigned column is held as -1, and SalvaDataset
            // turns it back for an otULong property.
            valores.emplace_back(p, std::int32_t(f.asInt64()));
            break;
        case tkChar: {
            const QByteArray ansi = qz::Win1252::encode(f.asString().left(1));
            // Only the first character of the field counts, and an empty text gives ordinal 0.
            valores.emplace_back(p, std::int32_t(ansi.isEmpty() ? 0 : std::uint8_t(ansi.at(0))));
            break;
        }
        case tkEnumeration:
            // Enumerations are loaded from Bool fields only; with any other column type the
            // property keeps its value.
            if (f.type() == FieldType::Bool) valores.emplace_back(p, std::int32_t(f.asBool() ? 1 : 0));
            break;
        case tkFloat:
            if (f.type() == FieldType::Money)
                valores.emplace_back(p, qz::Extended80::fromCurrency(f.asCurrency()));
            else if (qz::db::isDateType(f.type()))
                // The stream keeps dates and float properties as 80-bit values.
                valores.emplace_back(p, qz::Extended80::fromDouble(f.asDateTime().value()));
            else
                valores.emplace_back(p, qz::Extended80::fromDouble(f.asDouble()));
            break;
        case tkString:
            // The empty GUID reads as the empty text.
            if (f.type() == FieldType::Guid && (f.isNull() || f.asGuid().isEmpty()))
                valores.emplace_back(p, QString());
            else
                valores.emplace_back(p, f.asString());
            break;
        case tkVariant:
            valores.emplace_back(p, f.asVariant());
            break;
        case tkInt64:
            valores.emplace_back(p, std::int64_t(f.asInt64()));
            break;
        }
    }
    for (const auto &[p, v] : valores)
        p->Grava(FObj, v);
}

// Sets field values in the current row and leaves posting it to the caller.
void TCacheProp::SalvaDataset(qz::db::Dataset &Tab) const {
    using qz::db::FieldType;
    const TPropTable &props = FObj.Propriedades();
    for (int i = 0; i < Tab.fieldCount(); ++i) {
        qz::db::Field f = Tab.field(i);
        const TPropInfo *p = props.PorNome(f.name());
        if (!p || !p->Armazenado) continue;
        const TPropValor v = p->Le(FObj);
        switch (p->Kind) {
        case tkInteger: {
            const std::int32_t ord = std::get<std::int32_t>(v);
            // A 32-bit unsigned property keeps its value, not its bit pattern.
            const std::int64_t valor = p->OrdType == otULong ? std::int64_t(std::uint32_t(ord)) : ord;
            // A negative number cannot go into an unsigned or auto-increment column, so it is
            // stored as 0. A signed -1 becomes 0 there, while an otULong property holding the same
            // bits was already widened to 4294967295 and is kept.
            const bool semSinal = qz::db::isUnsigned(f.type()) || f.type() == FieldType::AutoInc;
            f.setInt64(valor < 0 && semSinal ? 0 : valor);
            break;
        }
        case tkChar:
            f.setString(textoDoCaractere(std::get<std::int32_t>(v)));
            break;
        case tkEnumeration:
            if (f.type() == FieldType::Bool) f.setBool(std::get<std::int32_t>(v) != 0);
            break;
        case tkFloat: {
            const qz::Extended80 &e = std::get<qz::Extended80>(v);
            // The currency path needs both a ftCurr property and a Money column; any other pairing
            // goes through a double.
            if (p->FloatType == ftCurr && f.type() == FieldType::Money) {
                f.setCurrency(*e.toCurrency());
            } else {
                // Float properties other than money are doubles in their columns.
                const auto d = e.toDouble();
                if (!d) falha(qz::props::textoFaixa("Double"));
                if (qz::db::isDateType(f.type()))
                    f.setDateTime(qz::DateTime(*d));
                else
                    f.setDouble(*d);
            }
            break;
        }
        case tkString:
            // An empty text clears a GUID field to Null.
            f.setString(std::get<QString>(v));
            break;
        case tkVariant:
            f.setVariant(std::get<qz::Variant>(v));
            break;
        case tkInt64:
            f.setInt64(std::get<std::int64_t>(v));
            break;
        }
    }
}

void TCacheProp::Assign(const TClasseCS &ObjFonte) {
    // The classes must be the same because FObj's property table is also used to read ObjFonte.
    if (typeid(ObjFonte) != typeid(FObj))
        throw std::invalid_argument(QStringLiteral("TCacheProp.Assign - classe diferente: %1 em %2")
                                        .arg(DebugClassName(&ObjFonte), DebugClassName(&FObj))
                                        .toStdString());
    for (const TPropInfo *p : FObj.Propriedades())
        if (p->Armazenado) p->Grava(FObj, p->Le(ObjFonte));
}

qz::JsonObject TCacheProp::AsJsonVariant(bool SoAlterados) const {
    qz::JsonObject doc;
    QString onde = QStringLiteral("1");
    try {
        for (const TPropInfo *p : FObj.Propriedades()) {
            // The same filter as SalvaWriter, so both forms contain the same properties for the
            // same snapshot.
            if (!p->Armazenado || (SoAlterados && !AlteradaParaGravar(*p))) continue;
            onde = p->Nome;
            try {
                const TPropValor v = p->Le(FObj);
                QJsonValue j;
                switch (p->Kind) {
                case tkInteger:
                case tkEnumeration: {
                    const std::int32_t ord = std::get<std::int32_t>(v);
                    // Widened through uint32_t so that an unsigned property holding the bits of -1
                    // appears as 4294967295.
                    j = p->OrdType == otULong ? QJsonValue(qint64(std::uint32_t(ord))) : QJsonValue(ord);
                    break;
                }
                case tkChar:
                    j = textoDoCaractere(std::get<std::int32_t>(v));
                    break;
                case tkFloat: {
                    // JSON numbers are doubles.
                    const auto d = std::get<qz::Extended80>(v).toDouble();
                    // A value outside the range of a double stops the whole conversion with an
                    // error instead of leaving the property out.
                    if (!d) falha(qz::props::textoFaixa("Double"));
                    j = *d;
                    break;
                }
                case tkString:
                    j = std::get<QString>(v);
                    break;
                case tkVariant:
                    j = jsonDeVariant(std::get<qz::Variant>(v));
                    break;
                case tkInt64:
                    j = qint64(std::get<std::int64_t>(v));
                    break;
                }
                doc.insert(p->Nome, j);
            } catch (const std::exception &e) {
                falha(QStringLiteral("Exception on GravaItemVariant.") + p->Nome +
                      QStringLiteral(" - Exception: ") + mensagem(e));
            }
        }
    } catch (const std::exception &e) {
        falha(QStringLiteral("TCacheProp.AsJsonVariant - Exception ") + onde + QStringLiteral(": ") +
              mensagem(e));
    }
    return doc;
}
