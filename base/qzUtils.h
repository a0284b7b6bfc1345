#pragma once
// Shared file, hash, random-name, NF-e key and XML routines, through one instance (TUtils::Get()).
#include <cstdint>
#include <memory>

#include <QString>

#include "platform/core/ByteStream.h"
#include "platform/core/DateTime.h"

// Filled from an NF-e access key.
struct TParamNF {
    bool temChave = false;
    QString chave;
    QString cnpj;
    QString tipo_doc;
    QString tipo_amb;
    QString numero;
    QString serie;
    QString modelo;
    QString data;
};

// Filled from an emission date-time ("2020-03-31T14:05:09-03:00").
struct TParamEmissao {
    std::int32_t ano = 0;
    std::int32_t mes = 0;
    std::int32_t dia = 0;
    std::int32_t hora = 0;
    std::int32_t minuto = 0;
    std::int32_t segundo = 0;
};

// The character sets random texts are drawn from; digits are "1234567890", letters in alphabetical order.
enum class TConjuntoAleatorio {
    DigitosLetras = 1, // digits, upper and lower case (62)
    DigitosMaiusculas, // digits and upper case (36)
    DigitosMinusculas, // digits and lower case (36)
    Letras,            // upper and lower case (52)
    Digitos,           // digits (10)
    Maiusculas,        // upper case (26)
    Minusculas,        // lower case (26)
};

class TUtils {
public:
    static TUtils &Get();

    TUtils(const TUtils &) = delete;
    TUtils &operator=(const TUtils &) = delete;

    // Ends with the platform's separator.
    QString GetTempDirectory() const;
    QString GetJPGNameRandom() const;
    QString GetPNGNameRandom() const;
    QString TextoAleatorio(int count, TConjuntoAleatorio conjunto) const;

    // The file's bytes one per character (U+0000..U+00FF), for hashing; a file that cannot be read throws
    // qz::StreamError.
    QString FileToString(const QString &fileName) const;
    // The bytes that FileToString put in the text, at position 0.
    std::unique_ptr<qz::MemoryStream> StringToStream(const QString &text) const;

    // MD5 of the text's Windows-1252 bytes, upper-case hexadecimal.
    QString HashString(const QString &text) const;
    // MD5 of the text's one-byte characters, lower-case hexadecimal.
    QString MD(const QString &text) const;
    // MD of the file's bytes in Base64 (no line breaks).
    QString MD5File(const QString &fileName) const;

    // At most the first length characters, padded on the left with "0" to length.
    QString ZerosAEsquerda(const QString &text, int length) const;
    QString ZerosAEsquerda(std::int32_t number, int length) const;
    QString SomenteNumeros(const QString &text) const;
    QString SomenteNumeros(std::int32_t number) const;

    // The fields other than chave and temChave are filled only from a key of 44 digits; a number or model
    // part that is not numeric throws EConvertError.
    TParamNF DadosDaChave(const QString &chave, const QString &tipoDoc, const QString &tipoAmb,
                          const qz::DateTime &data) const;
    TParamNF GetCNPJDachave(const QString &chave) const;

    // The characters right after the first opening tag, or empty when the tag is absent.
    QString DigestFromXml(const QString &xml) const;
    QString DigValFromXml(const QString &xml) const;
    QString dhEmiFromXml(const QString &xml) const;
    // found tells whether the XML has an emission date-time; a part that is not numeric throws EConvertError.
    TParamEmissao dhEmiDateTime(const QString &xml, bool &found) const;
    QString replaceCaracteresXML(const QString &text) const;
    // Empty when the file does not exist.
    QString GetXMLFromDisk(const QString &fileName) const;

    // Milliseconds since the system started, wrapping at 2^32.
    std::uint32_t GetTickCountMongoSincr() const;

    QString CicloFromData(const qz::DateTime &data) const;
    QString SemanafromData(const qz::DateTime &data) const;
    qz::DateTime FromData(const qz::DateTime &data) const;

private:
    TUtils() = default;
};
