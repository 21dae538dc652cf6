#pragma once

#include "Dialogs.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <functional>

// A dialog as it was shown.
struct TDialogoMostrado {
    enum TTipo { dlMensagem, dlEntrada, dlForm };
    TTipo Tipo = dlMensagem;
    QString Titulo;             // caption
    QString Texto;              // message text or input prompt
    Dialogs::TIcone Icone = Dialogs::icNenhum;
    Dialogs::TBotoes Botoes = Dialogs::btOK;
    QString Valor;              // default value of an input box
    QString Classe;             // class name of a modal form
};

// Scripted dialogs for tests: answers the dialogs in the order scripted, records
// what was shown, and fails the running test on a dialog the script does not
// expect (naming its caption and text). No real modal loop ever runs.
// An object installs itself for its lifetime; the shared test main installs one
// with an empty script, so any dialog outside a script fails the test.
//
//     TDialogosRoteiro dialogos;
//     dialogos.Mensagem(Dialogs::mrYes, "Deseja gravar?").Mensagem(Dialogs::mrOk);
class TDialogosRoteiro : public Dialogs::TRespondedor {
public:
    TDialogosRoteiro();
    // Fails the test when scripted answers were not used; installs the previous responder again.
    ~TDialogosRoteiro() override;

    // The next dialog is a message box (with text Texto when given), answered with Resposta.
    TDialogosRoteiro& Mensagem(Dialogs::TResposta Resposta, const QString& Texto = QString());
    // The next dialog is an input box, answered OK with Valor.
    TDialogosRoteiro& Entrada(const QString& Valor);
    // The next dialog is an input box, cancelled.
    TDialogosRoteiro& EntradaCancelada();
    // The next dialog is a modal form (of class Classe when given): Acao runs on it in
    // place of the modal loop (it may click, type, and show further dialogs) and its
    // return is the form's result.
    TDialogosRoteiro& Form(std::function<int(QDialog&)> Acao, const QString& Classe = QString());

    // Every dialog shown while installed, in order.
    const QList<TDialogoMostrado>& Mostrados() const { return FMostrados; }
    // Scripted answers not yet used.
    int Pendentes() const { return int(FRoteiro.size()); }
    // Called with each message box any script is shown, before it is answered (a crash
    // harness's child journals what the cashier was told there, and may stop there).
    static std::function<void(const Dialogs::TMensagem&)>& AoMostrar();

    Dialogs::TResposta Mensagem(const Dialogs::TMensagem& M) override;
    bool Entrada(const QString& Titulo, const QString& Prompt, QString& Valor) override;
    int Executa(QDialog& Form) override;

private:
    struct TPasso {
        TDialogoMostrado::TTipo Tipo = TDialogoMostrado::dlMensagem;
        Dialogs::TResposta Resposta = Dialogs::mrNone;
        QString Texto;                       // expected text / class; empty: any
        bool Aceita = true;                  // input box: OK or cancelled
        QString Valor;                       // input box: the text typed
        std::function<int(QDialog&)> Acao;   // form
    };
    // The next step when it is of kind Tipo; fails the test (with Descricao) otherwise.
    bool Proximo(TDialogoMostrado::TTipo Tipo, const QString& Descricao, const QString& Conferido, TPasso& Passo);

    QList<TPasso> FRoteiro;
    QList<TDialogoMostrado> FMostrados;
    Dialogs::TRespondedor* FAnterior = nullptr;
};

// Answers every message box with Resposta, cancels every input box and gives every modal
// form the result Resultado without running it; installed for its lifetime. For tests
// that drive the program as a whole rather than script each dialog.
class TRespostaFixa : public Dialogs::TRespondedor {
public:
    explicit TRespostaFixa(Dialogs::TResposta Resposta, int Resultado = QDialog::Rejected)
        : FResposta(Resposta), FResultado(Resultado), FAnterior(Dialogs::InstalaRespondedor(this))
    {
    }
    ~TRespostaFixa() override { Dialogs::InstalaRespondedor(FAnterior); }
    TRespostaFixa(const TRespostaFixa&) = delete;
    TRespostaFixa& operator=(const TRespostaFixa&) = delete;
    Dialogs::TResposta Mensagem(const Dialogs::TMensagem&) override { return FResposta; }
    bool Entrada(const QString&, const QString&, QString&) override { return false; }
    int Executa(QDialog&) override { return FResultado; }

private:
    Dialogs::TResposta FResposta;
    int FResultado;
    Dialogs::TRespondedor* FAnterior;
};
