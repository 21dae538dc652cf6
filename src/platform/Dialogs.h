#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QDialog;
class QWidget;

// The one way the program shows message boxes, questions, input boxes and modal
// forms. The program shows Qt dialogs; tests install a responder that answers
// them from a script, so no test ever runs a real modal loop.
namespace Dialogs {

// The program's captions.
inline const QString TituloInformacao = QStringLiteral("Informação do Sistema");
inline const QString TituloErro = QStringLiteral("Erro do Sistema");
inline const QString TituloAviso = QStringLiteral("Aviso do Sistema...");
inline const QString TituloPergunta = QStringLiteral("Pergunta do Sistema");

enum TIcone { icNenhum, icInformacao, icAviso, icErro, icPergunta };
enum TBotoes { btOK, btOKCancel, btYesNo, btYesNoCancel, btAbortRetryIgnore, btRetryCancel };
// The button chosen (the numbers of Windows' modal results).
enum TResposta { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7 };

// What a message box shows.
struct TMensagem {
    QString Texto;
    QString Titulo;
    TIcone Icone = icNenhum;
    TBotoes Botoes = btOK;
    int BotaoPadrao = 1;  // 1 to 3: the button that Enter presses
};

// Answers the dialogs: the program's answers with Qt dialogs, a test's from its script.
class TRespondedor {
public:
    virtual ~TRespondedor() = default;
    // Shows the message box and answers the button chosen.
    virtual TResposta Mensagem(const TMensagem& M) = 0;
    // Asks for a text with Valor as default; true on OK with the text in Valor.
    virtual bool Entrada(const QString& Titulo, const QString& Prompt, QString& Valor) = 0;
    // Shows Form modally and answers its result (QDialog::Accepted, Rejected or its own code).
    virtual int Executa(QDialog& Form) = 0;
    // Asks for a folder starting from Pasta; true when one was chosen (in Pasta). By
    // default answered as an input box with Titulo as caption and prompt.
    virtual bool EscolhePasta(const QString& Titulo, QString& Pasta) { return Entrada(Titulo, Titulo, Pasta); }
};

// How long the keyboard rests (ms) before a key may answer a message box: keys that come
// faster were typed without the box in sight (the rest of a scanner's code, keys typed
// ahead of it).
inline constexpr int PausaResposta = 150;

// Keeps a message box from being answered by keys that were not typed for it: while it
// lives, a key reaching Caixa counts only when the keyboard rested PausaResposta ms since
// the guard began (the box showing) and since the key before; any other key is dropped,
// with a beep at the first of a run, and logged without its text. The mouse always
// answers. Milissegundos: a monotonic clock in ms (the machine's when empty).
class TGuardaResposta : public QObject {
public:
    explicit TGuardaResposta(QWidget& Caixa, std::function<qint64()> Milissegundos = {});
    ~TGuardaResposta() override;
    // The keys dropped so far.
    int Descartadas() const { return FDescartadas; }

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    QWidget* FCaixa;
    std::function<qint64()> FRelogio;
    qint64 FUltima;
    bool FEmRajada = false;
    int FDescartadas = 0;
};

// Installs Respondedor (not owned; nullptr: Qt dialogs) and returns the one it replaces.
TRespondedor* InstalaRespondedor(TRespondedor* Respondedor);

// Message box with caption, icon and buttons; answers the button chosen.
TResposta Mensagem(const QString& Texto, const QString& Titulo, TIcone Icone = icInformacao, TBotoes Botoes = btOK,
                   int BotaoPadrao = 1);
// "Informação do Sistema" with the information icon and OK.
void Informacao(const QString& Texto);
// "Erro do Sistema" with the error icon and OK.
void Erro(const QString& Texto);
// "Aviso do Sistema..." with the warning icon and OK.
void Aviso(const QString& Texto);
// Yes/No question with the question icon ("Pergunta do Sistema" by default); true on Yes.
bool Pergunta(const QString& Texto, const QString& Titulo = TituloPergunta);
// A plain message box: no caption, no icon, OK.
void MostraMensagem(const QString& Texto);
// Input box: the text typed, or Padrao when cancelled.
QString InputBox(const QString& Titulo, const QString& Prompt, const QString& Padrao);
// Input box starting from Valor; true on OK with the text in Valor, false (Valor unchanged) when cancelled.
bool InputQuery(const QString& Titulo, const QString& Prompt, QString& Valor);
// Shows Form modally; its result.
int Executa(QDialog& Form);
// Folder dialog starting from Pasta; true with the chosen folder in Pasta, false
// (Pasta unchanged) when cancelled.
bool EscolhePasta(const QString& Titulo, QString& Pasta);

}  // namespace Dialogs
