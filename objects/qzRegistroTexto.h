#pragma once
// The value forms shared by every record text (tax lines, payment lines and splits, transaction items, debt
// items): a writer that puts each value in its form followed by the field delimiter of the record's level,
// and a reader that takes the fields back in the same order.
#include <cstdint>
#include <stdexcept>
#include <vector>

#include <QString>

#include "objects/qzBaseNumeros.h" // MoedaToStrPonto, the money form of the records
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/core/Guid.h"

// A record or list text that does not read whole while TLeituraEstrita is in force.
class ERegistroDanificado : public std::runtime_error {
public:
    explicit ERegistroDanificado(const QString &Motivo) : std::runtime_error(Motivo.toStdString()) {}
};

// Where a damaged text must be refused instead of read by the lenient rule (the requests the store server
// posts): while one lives on this thread, a list whose text goes on after its last delimiter, and a number or
// money field that is not a finite number, throw ERegistroDanificado. Elsewhere the lenient rule holds.
class TLeituraEstrita {
public:
    TLeituraEstrita();
    ~TLeituraEstrita();
    TLeituraEstrita(const TLeituraEstrita &) = delete;
    TLeituraEstrita &operator=(const TLeituraEstrita &) = delete;
    static bool Ativa();

private:
    bool FAnterior;
};

// The delimiter characters taken out of a text value, so that a pasted note cannot shift the fields.
QString TextoSemDelimitadores(const QString &S);
// Any plain or scientific number with "." (after optional blanks), taken exactly to 1/10000, ties to even; 0
// when the text is not a number. A number beyond the range of money throws qz::CurrencyError.
qz::Currency StrToMoedaPonto(QStringView S);

class TqzEscreveRegistro {
public:
    explicit TqzEscreveRegistro(std::uint8_t Nivel);

    TqzEscreveRegistro &Inteiro(std::int64_t v);
    TqzEscreveRegistro &Numero(double v);
    TqzEscreveRegistro &Moeda(qz::Currency v);
    // Its day count.
    TqzEscreveRegistro &Data(qz::DateTime v);
    TqzEscreveRegistro &Booleano(bool v);
    // Braced upper-case text, the null GUID included.
    TqzEscreveRegistro &Guid(const qz::Guid &v);
    TqzEscreveRegistro &Texto(const QString &v);
    // A nested record or list text, as it stands.
    TqzEscreveRegistro &Aninhado(const QString &v);

    const QString &Resultado() const { return FTexto; }

private:
    void Campo(const QString &v);
    QString FDelim;
    QString FTexto;
};

class TqzLeRegistro {
public:
    TqzLeRegistro(const QString &S, std::uint8_t Nivel);
    // Over a text that outlives the reader, without a copy of it.
    TqzLeRegistro(QStringView S, std::uint8_t Nivel);
    TqzLeRegistro(const TqzLeRegistro &) = delete;
    TqzLeRegistro &operator=(const TqzLeRegistro &) = delete;

    // The text before the next field delimiter (all that is left when there is none; empty once used up).
    QString Campo();
    std::int32_t Inteiro(std::int32_t Padrao = 0);
    std::int64_t Inteiro64(std::int64_t Padrao = 0);
    // A 32-bit unsigned field: the decimal text of its value.
    std::uint32_t Cardinal(std::uint32_t Padrao = 0);
    double Numero();
    qz::Currency Moeda();
    qz::DateTime Data();
    // True only for exactly "1".
    bool Booleano();
    // Empty is false; "S" or "Y" (any case) or an integer above 0 is true.
    bool BooleanoTolerante();
    // Throws EConvertError on text that is not a braced GUID.
    qz::Guid Guid();
    QString Texto() { return Campo(); }

private:
    // The next field as it lies in the record (what Campo copies).
    QStringView Vista();
    void ExigeNumero(QStringView Texto) const;

    QString FDono;
    QStringView FTexto;
    QStringView FDelim;
    qsizetype FPos = 0;
    // An empty record text is no record at all, never a damaged one.
    bool FVazio;
};

// Each element's text followed by the list delimiter of the level.
QString JuntaLista(const std::vector<QString> &Itens, std::uint8_t Nivel);
// The texts before each list delimiter of the level; what follows the last one is dropped.
std::vector<QString> SeparaLista(const QString &S, std::uint8_t Nivel);
// The same elements as views into S.
std::vector<QStringView> SeparaListaVistas(QStringView S, std::uint8_t Nivel);
