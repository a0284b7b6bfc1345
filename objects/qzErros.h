#pragma once
// The exception that carries a message for the user (the message alone, no code).
#include <stdexcept>

#include <QString>

class EVeltrin : public std::runtime_error {
public:
    explicit EVeltrin(const QString &Mensagem) : std::runtime_error(Mensagem.toStdString()) {}
    QString Mensagem() const { return QString::fromStdString(what()); }
};
