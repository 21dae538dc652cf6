#pragma once

#include "Exception.h"
#include "Gerador.h"
#include "Leitor.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TZIVoIntegrador;
class TEnviarPagamento;
class TRespostaPagamento;
class TStatusPagamento;
class TRespostaStatusPagamento;
class TVerificarStatusValidador;
class TRespostaVerificarStatusValidador;
class TRespostaFiscal;
class TRetornoRespostaFiscal;

// Raised by the integrator component.
class EIntegradorException : public Exception {
public:
    using Exception::Exception;
};

// Raised by the command object (files and the wait for the answer).
class EComandoIntegradorException : public Exception {
public:
    using Exception::Exception;
};

// Receives a log text; setting Tratado keeps it out of the log file.
using TZIVoGravarLog = std::function<void(const QString& ALogLine, bool& Tratado)>;
// May replace a new session number (a replacement of 0 or less is ignored).
using TZIVoIntegradorGetNumeroSessao = std::function<void(int& NumeroSessao)>;

// The status block of an integrator answer: <Integrador><Identificador><Valor>
// and <IntegradorResposta><Codigo>/<Valor>. Codigo "EE" marks an error answer.
class TIntegradorResposta {
public:
    int Identificador = 0;
    QString Codigo;
    QString Valor;

    // Reads the block when the text has a group Integrador; missing groups leave
    // the values as they were.
    void LerResposta(const QString& XML);
    void Clear();

private:
    TLeitor FLeitor;
};

// The frame of a command on a tag writer: Integrador, Identificador/Valor, the
// component and the method with their Nome attributes, and (with
// AdicionarParametros) the Parametros group.
class TMetodo {
public:
    explicit TMetodo(TGerador& Gerador) : FGerador(Gerador) {}
    bool AdicionarParametros = true;
    void GerarMetodo(int Valor, const QString& Componente, const QString& Metodo);
    void FinalizarMetodo();

private:
    TGerador& FGerador;
};

// One Parametro group: Nome and Valor of the given field kind.
class TParametro {
public:
    explicit TParametro(TGerador& Gerador) : FGerador(Gerador) {}
    void GerarParametro(const QString& Nome, const TValorCampo& Valor, bool ParseTextoXML = true,
                        TpcnTipoCampo Tipo = tcStr);

private:
    TGerador& FGerador;
};

// The Construtor group: one parameter given to the integrator's component.
class TConstrutor {
public:
    explicit TConstrutor(TGerador& Gerador) : FGerador(Gerador) {}
    void GerarConstrutor(const QString& Nome, const QString& Valor);

private:
    TGerador& FGerador;
};

// One command through the integrator's folders: the command XML is written into
// PastaInput (as ".tmp", then renamed ".xml") and the answer of its session number
// awaited in PastaOutput; answers of other sessions are left alone. Folders are
// Windows-style names that reach the disk through CaminhoLocal. Times and sleeps
// run on the program's clock (Agora, Dorme).
class TComandoIntegrador {
public:
    explicit TComandoIntegrador(TZIVoIntegrador* AOwner);

    // Set trimmed, with a trailing backslash added when missing.
    QString PastaInput() const { return FPastaInput; }
    void SetPastaInput(const QString& Valor);
    QString PastaOutput() const { return FPastaOutput; }
    void SetPastaOutput(const QString& Valor);
    // Seconds (at least 25 are waited).
    int Timeout = 30;
    bool ErroTimeout() const { return FErroTimeout; }
    QString Erro() const { return FErro; }
    QString Resposta() const { return FResposta; }
    TIntegradorResposta& IntegradorResposta() { return FIntegradorResposta; }

    // Writes Comando for the session, waits for its answer (TimeOutComando seconds
    // when above 0, else Timeout; never less than 25) and answers what it carries:
    // the whole answer for status "EE", else the content of retorno or Resposta,
    // else (without an Erro group) the whole answer. A command the integrator has
    // not taken is written again every 5 s. Raises EComandoIntegradorException
    // ("Sem Resposta do Integrador" with ErroTimeout when the time runs out).
    QString EnviaComando(int numeroSessao, const QString& Nome, int TimeOutComando, const QString& Comando);
    void Clear();

private:
    [[noreturn]] void Falha(const QString& Mensagem);
    // Writes base + ".tmp" and renames it base + ".xml"; the ".xml" name.
    QString CriarArquivo(const QString& Base, const QString& Comando);
    // The trimmed text of the answer of the session (its file deleted), or empty.
    QString AguardaArqResposta(int numeroSessao);

    TZIVoIntegrador* FOwner;
    QString FPastaInput = QStringLiteral("C:\\Integrador\\Input\\");
    QString FPastaOutput = QStringLiteral("C:\\Integrador\\Output\\");
    bool FErroTimeout = false;
    QString FErro;
    QString FResposta;
    TIntegradorResposta FIntegradorResposta;
    TLeitor FLeitor;
};

// The state's integrator program, reached through its input and output folders: a
// generic command (component, method and named parameters, answered by '|'-separated
// fields) and the four VFP-e payment commands.
class TZIVoIntegrador : public QObject {
    Q_OBJECT
public:
    explicit TZIVoIntegrador(QObject* AOwner = nullptr);
    ~TZIVoIntegrador() override;

    // Log file (empty: none). It receives the command XML: name it only where that may be kept.
    QString ArqLOG;
    TZIVoGravarLog OnGravarLog;
    TZIVoIntegradorGetNumeroSessao OnGetNumeroSessao;

    QString PastaInput() const { return FComandoIntegrador->PastaInput(); }
    void SetPastaInput(const QString& Valor) { FComandoIntegrador->SetPastaInput(Valor); }
    QString PastaOutput() const { return FComandoIntegrador->PastaOutput(); }
    void SetPastaOutput(const QString& Valor) { FComandoIntegrador->SetPastaOutput(Valor); }
    int Timeout() const { return FComandoIntegrador->Timeout; }
    void SetTimeout(int Valor) { FComandoIntegrador->Timeout = Valor; }
    bool ErroTimeout() const { return FComandoIntegrador->ErroTimeout(); }
    TComandoIntegrador* ComandoIntegrador() const { return FComandoIntegrador.get(); }

    // The fields of the last answer.
    QStringList Respostas;
    QString ErroResposta() const { return FComandoIntegrador->Erro(); }
    QString NomeComponente;
    QString NomeMetodo() const { return FNomeMetodo; }
    // "H" before the name in homologation.
    void SetNomeMetodo(const QString& ANomeMetodo, bool Homologacao = false);
    // Lines "name=value".
    QStringList Parametros;
    int NumeroSessao() const { return FNumeroSessao; }
    QString UltimaResposta() const { return FComandoIntegrador->Resposta(); }

    // NumeroSessao 0, names and parameters emptied.
    void Clear();
    // A new session number from 0 to 999998 (SorteiaCodigo; see OnGetNumeroSessao),
    // stored and answered.
    int GerarNumeroSessao();
    // Sends the generic command (with AdicionarNumeroSessao, "numeroSessao=N" becomes
    // the first parameter and stays there); answers the answer text and fills Respostas.
    QString Enviar(bool AdicionarNumeroSessao);
    // Asks the integrator about an earlier session.
    QString ConsultarNumeroSessaoIntegrador(int ANumeroSessao);

    // The VFP-e commands; the caller owns the answer. The request's Identificador
    // becomes the new session number.
    std::unique_ptr<TRespostaPagamento> EnviarPagamento(TEnviarPagamento& Pagamento);
    std::unique_ptr<TRespostaStatusPagamento> EnviarStatusPagamento(TStatusPagamento& StatusPagamento);
    std::unique_ptr<TRespostaVerificarStatusValidador>
    VerificarStatusValidador(TVerificarStatusValidador& AVerificarStatusValidador);
    std::unique_ptr<TRetornoRespostaFiscal> RespostaFiscal(TRespostaFiscal& ARespostaFiscal);

    // Gives the text to OnGravarLog and, unless handled, appends "dd/mm/yy
    // hh:nn:ss:zzz - " + text + CR LF to ArqLOG (failures ignored).
    void GravarLog(const QString& Texto);

private:
    [[noreturn]] void Falha(const QString& Mensagem);
    // Runs a VFP-e request: a new session number in its Identificador, its XML sent
    // under the method's name; the raw answer.
    QByteArray EnviarVFPe(const QString& Metodo, int& Identificador, const std::function<QByteArray()>& XML);

    std::unique_ptr<TGerador> FGerador;
    std::unique_ptr<TComandoIntegrador> FComandoIntegrador;
    std::unique_ptr<TParametro> FParametro;
    std::unique_ptr<TMetodo> FMetodo;
    QString FNomeMetodo;
    int FNumeroSessao = 0;
};
