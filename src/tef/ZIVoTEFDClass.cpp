// The client base: construction, the log, the request cycle and start-up.
#include "ZIVoTEFD.h"
#include "ZIVoTEFDCliSiTef.h"
#include "ZIVoTEFDProprio.h"
#include "ZIVoTEFDVeSPague.h"

#include "BibliotecaDinamica.h"
#include "Caminhos.h"
#include "CodePage.h"
#include "Formatacao.h"
#include "Processos.h"
#include "Relogio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The names of the control characters written in the log.
QString TraduzControles(const QString& Texto)
{
    // The position is the character code, so the order must not change: code 2 gives [STX] and 13
    // gives [CR]. Code 127 lies outside the table and is handled apart.
    static const char* const nomes[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS", "HT", "LF",
                                          "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
                                          "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
    QString r;
    for (const QChar c : Texto) {
        if (c.unicode() < 32)
            r += u'[' + QLatin1String(nomes[c.unicode()]) + u']';
        else if (c.unicode() == 127)
            r += QStringLiteral("[DEL]");
        else
            r += c;
    }
    return r;
}

}  // namespace

void* FuncaoBibliotecaTEF(TBibliotecaDinamica& DLL, const QString& Pasta, const QString& NomeDLL, const char* Nome)
{
    // A library that does not load and a function that is not found end in the same exception, so
    // the caller never receives a null pointer.
    void* f = DLL.Carregar(Pasta, NomeDLL) ? DLL.Funcao(Nome) : nullptr;
    if (!f)
        throw EZIVoTEFDErro(QStringLiteral("Erro ao carregar a função:") + QLatin1String(Nome) + QStringLiteral(" de: ") +
                            NomeDLL);
    return f;
}

// ---- construction

TZIVoTEFDClass::TZIVoTEFDClass(QObject* AOwner)
{
    // The cast gives null for a null owner or one of another class. The other methods use fTEFD
    // without testing it, so construction has to stop here.
    fTEFD = qobject_cast<TZIVoTEFD*>(AOwner);
    if (!fTEFD)
        throw EZIVoTEFDErro(QStringLiteral("TZIVoTEFDClass deve ser criado por TZIVoTEFD"));
    const QTime agora = Agora().time();
    // The counter starts at the second of the day, so runs started at different times begin with
    // different IDs: 14:30:05 gives 52205.
    fIDSeq = agora.hour() * 3600 + agora.minute() * 60 + agora.second();
    fReq = std::make_unique<TZIVoTEFDReq>();
    fResp = std::make_unique<TZIVoTEFDResp>();
    fTEFD->SetEstadoReq(reqNenhum);
    fTEFD->SetEstadoResp(respNenhum);
}

TZIVoTEFDClass::~TZIVoTEFDClass() = default;

TZIVoTEFDClassTXT::TZIVoTEFDClassTXT(QObject* AOwner)
    : TZIVoTEFDClass(AOwner)
{
    // Replaces the response made by the base constructor. RespostaConfere checks header, ID and
    // trailer only on this text type.
    fResp = std::make_unique<TZIVoTEFDRespTXT>();
    fResp->SetTipoGP(Tipo());
}

std::unique_ptr<TZIVoTEFDResp> TZIVoTEFDClass::CriarResposta(TZIVoTEFDTipo ATipo)
{
    // The managers with responses of their own bring their parsers with their clients.
    if (ATipo == gpVeSPague)
        return std::make_unique<TZIVoTEFDRespVeSPague>();
    if (ATipo == gpCliSiTef)
        return std::make_unique<TZIVoTEFDRespCliSiTef>();
    if (ATipo == gpBanese)
        return std::make_unique<TZIVoTEFDRespBanese>();
    if (ATipo == gpTicketCar)
        return std::make_unique<TZIVoTEFDRespTicketCar>();
    if (ATipo == gpCliDTEF)
        return std::make_unique<TZIVoTEFDRespCliDTEF>();
    // Any other type falls back to the plain text response, so the result is never null.
    return std::make_unique<TZIVoTEFDRespTXT>();
}

void TZIVoTEFDClass::SetInicializado(bool Valor)
{
    if (Valor)
        Inicializar();
    else
        DesInicializar();
}

void TZIVoTEFDClass::VerificaInicializado()
{
    if (!fInicializado)
        throw EZIVoTEFDGPNaoInicializado(QStringLiteral("Gerenciador Padrão: ") + fName +
                                         QStringLiteral(" não foi inicializado"));
}

// ---- log

void TZIVoTEFDClass::GravaLog(const QString& AString, bool Traduz)
{
    const QString texto = Traduz ? TraduzControles(AString) : AString;
    bool tratado = false;
    // The handler sees the text first, and by setting tratado it keeps the line out of the file.
    if (fTEFD->OnGravarLog)
        fTEFD->OnGravarLog(fTEFD->GPAtual(), texto, tratado);
    if (tratado || fArqLOG.trimmed().isEmpty())
        return;
    QFile f(CaminhoLocal(fArqLOG.trimmed()));
    // A log that cannot be opened is ignored, so logging trouble does not stop a transaction.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    const QString linha = QStringLiteral("-- ") + FormatDateTime(QStringLiteral("dd/mm hh:nn:ss:zzz"), Agora()) +
                          QStringLiteral(" - ") + texto + QStringLiteral("\r\n");
    f.write(CodificaPagina(linha, cpSistema));
}

// ---- files

void TZIVoTEFDClass::ApagaArquivo(const QString& Arquivo, bool Estrito) { ApagaArquivoTEF(Arquivo, Estrito); }

void ApagaArquivoTEF(const QString& Arquivo, bool Estrito)
{
    // A blank name is accepted, so a client that does not use one of the files can still run the
    // common clean-up.
    if (Arquivo.trimmed().isEmpty())
        return;
    const QString local = ArquivoTEFLocal(Arquivo);
    // The result of remove is not tested, as a file that was never there is no error. In strict
    // mode only a file that still exists afterwards is.
    QFile::remove(local);
    if (Estrito && QFileInfo::exists(local))
        throw EZIVoTEFDArquivo(QStringLiteral("Erro ao apagar o arquivo:\r\n") + Arquivo);
}

// The paths come back in the configured form, not the local one. CopiarResposta pads the number to
// three digits, so name order is also number order up to 999.
QStringList TZIVoTEFDClass::ArquivosBackup() const
{
    const QString pasta = IncluiDelimitador(fTEFD->PathBackup());
    QDir dir(ArquivoTEFLocal(pasta));
    QStringList r;
    // The mask matches without case, as the file systems of the managers' systems do.
    for (const QString& n : dir.entryList({QStringLiteral("ZIVo_") + fName + QStringLiteral("_*.tef")}, QDir::Files, QDir::Name))
        r << pasta + n;
    return r;
}

// ---- the cycle

void TZIVoTEFDClass::ChecarRequisicaoIniciada()
{
    // The header marks an open request. It is emptied when the response is finished or the status
    // is rejected, and a later step then stops here.
    if (fReq->Header().isEmpty())
        throw EZIVoTEFDErro(QStringLiteral("Nenhuma Requisição Iniciada"));
}

void TZIVoTEFDClass::IniciarRequisicao(const QString& AHeader, int AID)
{
    // The flag is set while the wait loops run. OnAguardaResp is called from inside them, so a
    // handler that tries to start another request is refused here.
    if (fAguardandoResposta)
        throw EZIVoTEFDErro(QStringLiteral("Requisição anterior não concluida"));
    GravaLog(fName + QStringLiteral(" IniciarRequisicao: ") + AHeader);
    VerificaInicializado();
    if ((AHeader == QLatin1String("CRT") || AHeader == QLatin1String("CHQ")) && fTEFD->MultiplosCartoes())
        ConfirmarTransacoesAnteriores();
    // VerificaAtivo sends ATV itself, so checking an ATV request here as well would recurse.
    if (AHeader != QLatin1String("ATV"))
        VerificaAtivo();

    fTEFD->SetEstadoReq(reqIniciando);
    fReq->Clear();
    fResp->Clear();
    // An old status or answer would end the next wait at once, and an old request file would make
    // the rename in FinalizarRequisicao fail.
    ApagaArquivo(fArqTemp, true);
    ApagaArquivo(fArqReq, true);
    ApagaArquivo(fArqResp, true);
    ApagaArquivo(fArqSTS, true);
    // A given positive ID also moves the counter: after 500, the next request without one gets
    // 501.
    if (AID <= 0)
        ++fIDSeq;
    else
        fIDSeq = AID;
    fReq->SetHeader(AHeader);
    fReq->SetID(fIDSeq);
    // The draft with header and ID is written now; FinalizarRequisicao writes the complete request
    // over it.
    if (!fArqTemp.isEmpty()) {
        QDir().mkpath(QFileInfo(ArquivoTEFLocal(fArqTemp)).absolutePath());
        fReq->Conteudo().GravarArquivo(fArqTemp);
    }
}

void TZIVoTEFDClass::IncluirDadosAutomacao()
{
    // Into this client's request: the component's current one when this client is selected.
    TZIVoTEFDIdentificacao& id = fTEFD->Identificacao();
    bool incluiu = false;
    // The trim removes the joining blank when one part is missing; with both empty the field is
    // left out.
    const QString aplicacao = (id.NomeAplicacao() + u' ' + id.VersaoAplicacao()).trimmed();
    if (!aplicacao.isEmpty()) {
        fReq->GravaInformacao(701, 0, aplicacao);
        incluiu = true;
    }
    if (!id.RegistroCertificacao().isEmpty()) {
        fReq->GravaInformacao(738, 0, id.RegistroCertificacao());
        incluiu = true;
    }
    if (!id.RazaoSocial().isEmpty()) {
        fReq->GravaInformacao(716, 0, id.RazaoSocial());
        incluiu = true;
    }
    int capacidades = 0;
    // In this mode the value is 1 or 2 only when exactly one of the two is supported. With both or
    // neither it stays 0 and the field is not sent.
    if (fTEFD->AutoEfetuarPagamento()) {
        if (fTEFD->SuportaSaque() && !fTEFD->SuportaDesconto())
            capacidades = 1;
        else if (fTEFD->SuportaDesconto() && !fTEFD->SuportaSaque())
            capacidades = 2;
    } else {
        // Each ability has its own bit, so the sum is unambiguous: withdrawal, discount and
        // extended NSU give 1 + 2 + 128 = 131.
        capacidades = (fTEFD->SuportaSaque() ? 1 : 0) + (fTEFD->SuportaDesconto() ? 2 : 0) +
                      (fTEFD->SuportaReajusteValor() ? 64 : 0) + (fTEFD->SuportaNSUEstendido() ? 128 : 0);
    }
    // The abilities go out only together with at least one of the identification fields above.
    if (incluiu && capacidades > 0)
        fReq->GravaInformacao(706, 0, QString::number(capacidades));
}

void TZIVoTEFDClass::FinalizarRequisicao()
{
    ChecarRequisicaoIniciada();
    fTEFD->SetEstadoReq(reqCriandoArquivo);
    // Called before the trailer is added and the file written, so the handler can still change the
    // request. The pointer stays owned by fReq.
    if (fTEFD->OnAntesFinalizarRequisicao)
        fTEFD->OnAntesFinalizarRequisicao(fReq.get());

    const QString prefixo = fName + QStringLiteral(" FinalizarRequisicao: ") + fReq->Header();
    GravaLog(prefixo + QStringLiteral(", Fechando arquivo: ") + fArqTemp);
    // The list is sorted, so this key falls after other three-digit keys and closes the file. Its
    // value must not be empty, or GravaInformacao on the list would drop the line.
    fReq->GravaInformacao(999, 999, QStringLiteral("0"));
    QDir().mkpath(QFileInfo(ArquivoTEFLocal(fArqTemp)).absolutePath());
    // Forced to disk before the rename, so the request name does not come to stand for content not
    // yet stored.
    fReq->Conteudo().GravarArquivo(fArqTemp, true);
    if (fLogDebug)
        GravaLog(fReq->Conteudo().Texto());

    GravaLog(prefixo + QStringLiteral(", Renomeando: ") + fArqTemp + QStringLiteral(" para: ") + fArqReq);
    // The request name appears only once the content is complete. QFile::rename does not
    // overwrite, which is why IniciarRequisicao has to delete the old request file.
    if (!QFile::rename(ArquivoTEFLocal(fArqTemp), ArquivoTEFLocal(fArqReq)))
        throw EZIVoTEFDArquivo(QStringLiteral("Erro ao Renomear:\r\n") + fArqTemp + QStringLiteral("para:\r\n") + fArqReq);

    fTEFD->SetEstadoReq(reqAguardandoResposta);
    const QDateTime limite = Agora().addSecs(fEsperaSTS);
    bool interromper = false;
    fAguardandoResposta = true;
    GravaLog(prefixo + QStringLiteral(", Aguardando: ") + fArqSTS);
    bool recebido = false;
    // Runs once after the wait, whether it ended normally or by an exception. The -1 tells the
    // handler that the wait is over.
    auto fimDaEspera = [&] {
        fAguardandoResposta = false;
        if (fTEFD->OnAguardaResp)
            fTEFD->OnAguardaResp(fArqSTS, -1, interromper);
    };
    try {
        do {
            Dorme(fTEFD->EsperaSleep());
            // Here the handler gets the seconds left, counting down to the limit; in
            // LerRespostaRequisicao it gets the seconds elapsed.
            if (fTEFD->OnAguardaResp)
                fTEFD->OnAguardaResp(fArqSTS, int(Agora().secsTo(limite)), interromper);
            // Tested after the pause and the handler, and at least once even if the waiting time
            // is 0.
            recebido = ArquivoTEFExiste(fArqSTS);
        } while (!recebido && Agora() <= limite && !interromper);
        GravaLog(prefixo + QStringLiteral(", Fim da Espera de: ") + fArqSTS + u' ' +
                 (recebido ? QStringLiteral("Recebido") : QStringLiteral("Não recebido")));
    } catch (...) {
        // Without this, an exception from the handler would leave fAguardandoResposta set, and
        // later requests would be refused as not concluded.
        fimDaEspera();
        throw;
    }
    fimDaEspera();

    // The file is looked up again instead of trusting recebido, so a status that arrived during
    // the last handler call still counts.
    if (!ArquivoTEFExiste(fArqSTS))
        throw EZIVoTEFDGPNaoResponde(QStringLiteral("O gerenciador padrão %1 não está ativo !").arg(fName));

    fTEFD->SetEstadoReq(reqConferindoResposta);
    GravaLog(prefixo + QStringLiteral(", Verificando conteudo de: ") + fArqSTS);
    // fResp holds the status only for the check below; LerRespostaRequisicao clears it before
    // reading the real answer.
    fResp->LeArquivo(fArqSTS);
    ApagaArquivo(fArqTemp, false);
    ApagaArquivo(fArqSTS, false);
    // A status for another request ends the operation. Clearing fReq empties the header, so
    // LerRespostaRequisicao cannot go on with it.
    if (!RespostaConfere()) {
        ApagaArquivo(fArqResp, false);
        fReq->Clear();
        fResp->Clear();
        throw EZIVoTEFDSTSInvalido(QStringLiteral("Falha na comunicação com o Gereciador Padrão: ") + fName);
    }
    fTEFD->SetEstadoReq(reqFinalizada);
}

bool TZIVoTEFDClass::RespostaConfere()
{
    // Only text responses carry the echo of header and ID to compare; the other kinds are accepted
    // without a check.
    const auto* txt = dynamic_cast<const TZIVoTEFDRespTXT*>(fResp.get());
    if (!txt)
        return true;
    return txt->Header() == fReq->Header() && txt->ID() == fReq->ID() && txt->TrailerOk();
}

void TZIVoTEFDClass::LerRespostaRequisicao()
{
    ChecarRequisicaoIniciada();
    fResp->Clear();
    const QString header = fReq->Header();
    if (header != QLatin1String("CNF") && header != QLatin1String("ATV") && fTEFD->TecladoBloqueado())
        fTEFD->BloquearMouseTeclado(false);

    fTEFD->SetEstadoResp(respAguardandoResposta);
    bool interromper = false;
    const QString prefixo = fName + QStringLiteral(" LerRespostaRequisicao: ") + header;
    // Runs on success and on failure alike, so the request file is removed and the state reset in
    // both cases.
    auto aoTerminar = [&] {
        fResp->SetTipoGP(fTipo);
        fTEFD->SetEstadoResp(respNenhum);
        ApagaArquivo(fArqReq, false);
    };
    try {
        bool lida = false;
        // Each pass waits for one file, and a file that does not belong to this request starts
        // another pass. There is no time limit here: without an answer, only the handler can end
        // the wait, by setting interromper or by throwing.
        while (!lida && !interromper) {
            const QDateTime inicio = Agora();
            fAguardandoResposta = true;
            GravaLog(prefixo + QStringLiteral(", Aguardando: ") + fArqResp);
            auto fimDaEspera = [&] {
                fAguardandoResposta = false;
                if (fTEFD->OnAguardaResp)
                    fTEFD->OnAguardaResp(fArqResp, -1, interromper);
            };
            bool recebido = false;
            try {
                do {
                    Dorme(fTEFD->EsperaSleep());
                    if (fTEFD->OnAguardaResp)
                        fTEFD->OnAguardaResp(fArqResp, int(inicio.secsTo(Agora())), interromper);
                    recebido = ArquivoTEFExiste(fArqResp);
                } while (!recebido && !interromper);
                GravaLog(prefixo + QStringLiteral(", Fim da Espera de: ") + fArqResp + u' ' +
                         (recebido ? QStringLiteral("Recebido") : QStringLiteral("Não recebido")));
            } catch (...) {
                fimDaEspera();
                throw;
            }
            fimDaEspera();

            GravaLog(prefixo + QStringLiteral(", Verificando conteudo de: ") + fArqResp);
            fResp->LeArquivo(fArqResp);
            // An answer with another header or ID, or without a good trailer, is logged and
            // dropped, and the wait begins again.
            if (!RespostaConfere()) {
                GravaLog(prefixo + QStringLiteral(", Arquivo inválido desprezado: \"") + fArqResp +
                         QStringLiteral("\"\r\n") + fResp->Conteudo().Texto());
                fResp->Clear();
                // The rejected file has to go, or the next pass would find the same one.
                ApagaArquivo(fArqResp, false);
            } else {
                lida = true;
                if (fLogDebug)
                    GravaLog(fResp->Conteudo().Texto());
            }
        }
    } catch (...) {
        aoTerminar();
        throw;
    }
    aoTerminar();
}

void TZIVoTEFDClass::FinalizarResposta(bool ApagarArqResp)
{
    fTEFD->SetEstadoResp(respConcluida);
    GravaLog(fName + QStringLiteral(" FinalizarResposta: ") + fReq->Header());
    if (ApagarArqResp)
        ApagaArquivo(fArqResp, true);
    // Clearing the request closes the cycle: the header is empty, and the next step must be
    // IniciarRequisicao.
    fReq->Clear();
    fResp->Clear();
}

QString TZIVoTEFDClass::CopiarResposta()
{
    const QString pasta = IncluiDelimitador(fTEFD->PathBackup());
    QString arquivo;
    // Takes the first free number, so gaps are filled: with 001 and 003 present the copy becomes
    // 002. Existing copies are not overwritten.
    for (int n = 1;; ++n) {
        arquivo = pasta + QStringLiteral("ZIVo_") + fName + u'_' + QString::number(n).rightJustified(3, u'0') +
                  QStringLiteral(".tef");
        if (!ArquivoTEFExiste(arquivo))
            break;
    }
    // This is the component's current response, which need not be this client's fResp.
    TZIVoTEFDResp& resp = fTEFD->Resp();
    GravaLog(fName + QStringLiteral(" CopiarResposta: ") + resp.Header() + QStringLiteral(" - ") +
             QString::number(resp.ID()) + QStringLiteral(" Arq: ") + arquivo);
    // Forced to disk and readable by the owner only. A failed write throws, so the response is
    // given a backup name only when the copy exists.
    resp.Conteudo().GravarArquivo(arquivo, true, true);
    resp.SetArqBackup(arquivo);
    return arquivo;
}

// ---- start-up

void TZIVoTEFDClass::Inicializar()
{
    // A second call does nothing, so start-up and the handling of pending transactions are not
    // repeated.
    if (fInicializado)
        return;
    // The answer file is deliberately left out here, because its status is examined below.
    ApagaArquivo(fArqTemp, true);
    ApagaArquivo(fArqReq, true);
    ApagaArquivo(fArqSTS, true);
    // Set before the steps below because AtivarGP and IniciarRequisicao call VerificaInicializado,
    // which would throw.
    fInicializado = true;
    GravaLog(fName + QStringLiteral(" Inicializado"));
    if (ArquivoTEFExiste(fArqResp)) {
        fResp->LeArquivo(fArqResp);
        // The bars on both sides make this a whole-code match: "FF" and "101" are found, while
        // "10" or an empty status is not. A file with another status stays on disk.
        const QString status = u'|' + fResp->LeInformacao(9, 0).AsString().trimmed().toUpper() + u'|';
        if (QStringLiteral("|FF|101|").contains(status))
            ApagaArquivo(fArqResp, true);
        fResp->Clear();
    }
    // Pending transactions are settled first; only then is the manager tested for this session.
    VerificarTransacoesPendentesClass(fTEFD->ConfirmarAntesDosComprovantes());
    VerificaAtivo();
}

void TZIVoTEFDClass::DesInicializar()
{
    fInicializado = false;
    GravaLog(fName + QStringLiteral(" DesInicializado"));
}

void TZIVoTEFDClass::AtivarGP()
{
    if (fGPExeName.isEmpty())
        throw EZIVoTEFDErro(QStringLiteral("Nome do executável do Gerenciador Padrão não definido"));
    VerificaInicializado();
    ExecutaPrograma(fGPExeName, QString(), true);
    // The focus is restored after a pause, as the program just started may take it while opening.
    Dorme(2000);
    fTEFD->RestaurarFocoAplicacao();
}

void TZIVoTEFDClass::VerificaAtivo()
{
    try {
        ATV();
    } catch (const EZIVoTEFDGPNaoResponde&) {
        // Only a manager that does not respond leads here; other errors pass straight through.
        // With automatic activation off, the caller gets the original exception.
        if (!fAutoAtivarGP)
            throw;
        fTEFD->DoExibeMsg(opmOK, QStringLiteral("O Gerenciador Padrão não está ativo e será ativado automaticamente!"));
        // There is a single retry: if the second ATV fails as well, its exception leaves this
        // method.
        AtivarGP();
        ATV();
    }
}

void TZIVoTEFDClass::VerificarTransacoesPendentesClass(bool aVerificarCupom)
{
    // Without the receipt check everything pending is cancelled, and the printer is not consulted.
    if (!aVerificarCupom) {
        CancelarTransacoesPendentesClass();
        return;
    }
    QChar estado;
    try {
        estado = fTEFD->EstadoECF();
    } catch (const std::exception&) {
        // A printer whose state cannot be read is treated as state O, which is in the list below
        // and leads to cancelling.
        estado = u'O';
    }
    // This client becomes the current one before pending transactions are confirmed and reprinted,
    // or cancelled.
    fTEFD->SetGPAtual(fTipo);
    // The states N, O, P and V cancel what is pending; in any other state it is confirmed and the
    // receipts are printed again.
    if (QStringLiteral("NOPV").contains(estado))
        CancelarTransacoesPendentesClass();
    else
        ConfirmarEReimprimirTransacoesPendentes();
}
