#pragma once

#include "GerenciadorTEFFalso.h"

// The Banese manager: takes a question (its one line is recorded), writes the status
// file and, once the client has taken it, the answer whose first line the script gives
// (Resposta builds one). A confirmation question ("CF...") is recorded and not answered.
// Without a script a question is approved with an empty receipt.
class TGerenciadorBaneseFalso : public TGerenciadorTEFFalso {
public:
    TGerenciadorBaneseFalso();
    // The answer to the next question: its whole first line.
    TGerenciadorBaneseFalso& Responde(const QString& PrimeiraLinha);
    // The next question gets neither status nor answer.
    TGerenciadorBaneseFalso& NaoResponde();
    // Every question's line, in order.
    QStringList Perguntas() const;
    // A first line with the return code at characters 19 and 20 and Texto from the 25th.
    static QString Resposta(const QString& Codigo, const QString& Texto);

protected:
    void Atende() override;
};

// The TicketCar manager: takes a request (recorded), writes the answer with the
// script's lines and then the return file with 517-000 = 0; a refusal writes only the
// return file with 517-000 and 517-001.
class TGerenciadorTicketCarFalso : public TGerenciadorTEFFalso {
public:
    TGerenciadorTicketCarFalso();
    // Approves the next request with these answer lines ("514-000 = 2", ...).
    TGerenciadorTicketCarFalso& Aprova(const QStringList& Linhas);
    // Refuses the next request: 517-000 = Codigo, 517-001 = Texto.
    TGerenciadorTicketCarFalso& Recusa(int Codigo, const QString& Texto);
    // The next request gets a return file with 517-000 = 0 and no answer.
    TGerenciadorTicketCarFalso& SemResposta();

protected:
    void Atende() override;
};
