/*
 * Queues the dialogs a test expects as steps and plays them back when the program raises one. The
 * chained calls append to FRoteiro. A dialog raised by the program is recorded in FMostrados and
 * then goes to Proximo, which takes the front step and checks it. A mismatch fails the test but
 * still returns an answer, so the program under test carries on instead of waiting.
 */
#include "DialogosTeste.h"

#include <QDialog>
#include <gtest/gtest.h>

using namespace Dialogs;

namespace {
// The answer a user closing the box would give: Cancel, else No, else OK.
TResposta Fuga(TBotoes Botoes)
{
    switch (Botoes) {
    case btOK: return mrOk;
    case btYesNo: return mrNo;
    case btAbortRetryIgnore: return mrAbort;
    default: return mrCancel;
    }
}
}  // namespace

// FAnterior is declared after both lists, so they are already constructed when this object becomes
// the responder.
TDialogosRoteiro::TDialogosRoteiro() : FAnterior(InstalaRespondedor(this)) {}

TDialogosRoteiro::~TDialogosRoteiro()
{
    // Scripts nest like a stack: each puts back the responder it found, so they must be destroyed
    // in the reverse order of their creation.
    InstalaRespondedor(FAnterior);
    if (!FRoteiro.isEmpty())
        ADD_FAILURE() << "Diálogos esperados que não foram mostrados: " << FRoteiro.size()
                      << (FRoteiro.first().Texto.isEmpty() ? std::string() : " (o primeiro: \"" + FRoteiro.first().Texto.toStdString() + "\")");
}

TDialogosRoteiro& TDialogosRoteiro::Mensagem(TResposta Resposta, const QString& Texto)
{
    TPasso p;
    p.Tipo = TDialogoMostrado::dlMensagem;
    p.Resposta = Resposta;
    p.Texto = Texto;
    FRoteiro.append(p);
    return *this;
}

TDialogosRoteiro& TDialogosRoteiro::Entrada(const QString& Valor)
{
    TPasso p;
    p.Tipo = TDialogoMostrado::dlEntrada;
    p.Valor = Valor;
    FRoteiro.append(p);
    return *this;
}

TDialogosRoteiro& TDialogosRoteiro::EntradaCancelada()
{
    TPasso p;
    p.Tipo = TDialogoMostrado::dlEntrada;
    p.Aceita = false;
    FRoteiro.append(p);
    return *this;
}

TDialogosRoteiro& TDialogosRoteiro::Form(std::function<int(QDialog&)> Acao, const QString& Classe)
{
    TPasso p;
    p.Tipo = TDialogoMostrado::dlForm;
    p.Acao = std::move(Acao);
    p.Texto = Classe;
    FRoteiro.append(p);
    return *this;
}

bool TDialogosRoteiro::Proximo(TDialogoMostrado::TTipo Tipo, const QString& Descricao, const QString& Conferido, TPasso& Passo)
{
    if (FRoteiro.isEmpty()) {
        ADD_FAILURE() << "Diálogo inesperado: " << Descricao.toStdString();
        return false;
    }
    // The step is used up even when it turns out not to match, so the next dialog is compared with
    // the step after it.
    Passo = FRoteiro.takeFirst();
    if (Passo.Tipo != Tipo) {
        ADD_FAILURE() << "Diálogo de outro tipo que o esperado: " << Descricao.toStdString();
        return false;
    }
    // Input steps carry no expected text, so for them only the kind and the order are checked.
    if (!Passo.Texto.isEmpty() && Passo.Texto != Conferido) {
        ADD_FAILURE() << "Diálogo diferente do esperado: " << Descricao.toStdString() << "\n  esperado: \""
                      << Passo.Texto.toStdString() << "\"";
        return false;
    }
    return true;
}

std::function<void(const TMensagem&)>& TDialogosRoteiro::AoMostrar()
{
    static std::function<void(const TMensagem&)> observador;
    return observador;
}

TResposta TDialogosRoteiro::Mensagem(const TMensagem& M)
{
    if (AoMostrar())
        AoMostrar()(M);
    FMostrados.append({TDialogoMostrado::dlMensagem, M.Titulo, M.Texto, M.Icone, M.Botoes, QString(), QString()});
    TPasso p;
    if (!Proximo(TDialogoMostrado::dlMensagem, QStringLiteral("mensagem [%1] \"%2\"").arg(M.Titulo, M.Texto), M.Texto, p))
        return Fuga(M.Botoes);
    return p.Resposta;
}

bool TDialogosRoteiro::Entrada(const QString& Titulo, const QString& Prompt, QString& Valor)
{
    FMostrados.append({TDialogoMostrado::dlEntrada, Titulo, Prompt, icNenhum, btOKCancel, Valor, QString()});
    TPasso p;
    // A mismatch and a scripted cancel end the same way: false, with the caller's Valor left
    // untouched.
    if (!Proximo(TDialogoMostrado::dlEntrada, QStringLiteral("entrada [%1] \"%2\"").arg(Titulo, Prompt), QString(), p) || !p.Aceita)
        return false;
    Valor = p.Valor;
    return true;
}

int TDialogosRoteiro::Executa(QDialog& Form)
{
    const QString classe = QString::fromLatin1(Form.metaObject()->className());
    FMostrados.append({TDialogoMostrado::dlForm, Form.windowTitle(), QString(), icNenhum, btOK, QString(), classe});
    TPasso p;
    if (!Proximo(TDialogoMostrado::dlForm, QStringLiteral("form %1 [%2]").arg(classe, Form.windowTitle()), classe, p))
        return QDialog::Rejected;
    // The step has already left FRoteiro, so dialogs raised inside Acao take the steps that follow
    // it.
    return p.Acao(Form);
}
