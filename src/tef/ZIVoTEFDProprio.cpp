// The shared part of the clients with exchanges of their own: their response, the
// pending payment, the receipts on management reports and the files.
#include "ZIVoTEFDProprio.h"

#include "CodePage.h"
#include "Decimal.h"
#include "Formatacao.h"
#include "Relogio.h"
#include "ZIVoTEFD.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

// ---- the response

void TZIVoTEFDRespBanese::GravaInformacao(int Identificacao, const QString& Informacao)
{
    // Sequence 0 is used for every value stored this way. Escaping turns a line break into the
    // plain characters \x0D\x0A, so a receipt of many lines still fits in one field.
    fConteudo.GravaInformacao(Identificacao, 0, EscapaInformacaoTEF(Informacao));
}

// Rebuilds the properties from the stored lines in one pass. LeCampoEscapado takes the fields it
// knows, the rest reach the code below it, and what depends on several fields (joined copies, line
// count, instalments) is worked out after the loop.
void TZIVoTEFDRespBanese::ConteudoToProperty()
{
    // The total must start from zero because the fields add to it: 899-103 and 130 add, 135
    // subtracts when fLeDesconto is set. With 899-103 = 100.00, 130 = 20.00 and 135 = 5.00 the
    // total ends at 115.00, in whatever order they come.
    fValorTotal = 0;
    fImagemComprovante1aVia.clear();
    fImagemComprovante2aVia.clear();
    for (int i = 0; i < fConteudo.Count(); ++i) {
        const TZIVoTEFDLinha linha = fConteudo.GetLinha(i);
        const TZIVoInformacao& info = linha.Informacao();
        const int seq = linha.Sequencia();
        // Only the control fields of 899 come in sequences.
        if ((linha.Identificacao() != 899 && seq != 0) || LeCampoEscapado(linha.Identificacao(), seq, info))
            continue;
        const QString armazenado = info.AsString();
        const QString texto = DesescapaInformacaoTEF(armazenado);
        // Dates are parsed from the text an information object holds, so the unescaped text needs
        // an object of its own; info still holds the escaped form.
        TZIVoInformacao desescapado;
        desescapado.SetAsString(texto);
        if (linha.Identificacao() == 899) {
            if (seq == 104)
                fRede = texto;
            else if (seq == 130 && fLeParcelasETexto)
                fTextoEspecialOperador = texto;
            continue;
        }
        switch (linha.Identificacao()) {
        case 100: fModalidadePagto = texto; break;
        case 105:
            fDataHoraTransacaoComprovante = desescapado.AsTimeStampSQL();
            fDataHoraTransacaoHost = fDataHoraTransacaoComprovante;
            break;
        // Taken as stored, with its escapes left in place, unlike the text fields around it.
        case 134: fNSU = armazenado; break;
        case 135:
            if (fLeDesconto) {
                fDesconto = info.AsFloat();
                fValorTotal -= fDesconto;
            }
            break;
        case 505:
            if (fLeParcelasETexto)
                fQtdParcelas = info.AsInteger();
            break;
        case 506:
            if (fLeParcelasETexto)
                fDataPreDatado = desescapado.AsDate();
            break;
        default: break;
        }
    }
    // Joining waits until the loop has ended, since 121 and 122 may come in either order. The
    // first copy's lines go after the second's: with 10 lines in each, the second copy ends with
    // 20 and the line count below becomes 20.
    if (fJuntaVias)
        fImagemComprovante2aVia += fImagemComprovante1aVia;
    fQtdLinhasComprovante = int(qMax(fImagemComprovante1aVia.size(), fImagemComprovante2aVia.size()));

    fParcelas.Clear();
    // The count comes from field 505, so the instalments can be read only after the loop.
    // Instalment n takes its due date from 141-n and its amount from 142-n; with a count of zero
    // the list stays empty.
    for (int n = 1; n <= fQtdParcelas; ++n) {
        auto* p = new TZIVoTEFDRespParcela;
        TZIVoInformacao vencimento;
        vencimento.SetAsString(DesescapaInformacaoTEF(fConteudo.LeInformacao(141, n).AsString()));
        p->Vencimento = vencimento.AsDate();
        p->Valor = fConteudo.LeInformacao(142, n).AsFloat();
        fParcelas.Add(p);
    }
}

// ---- the client

TZIVoTEFDClassProprio::TZIVoTEFDClassProprio(QObject* AOwner)
    : TZIVoTEFDClass(AOwner)
{
    // The base's own files and program stay empty.
    TZIVoTEFDClass::SetArqReq(QString());
    // The base's name must be spelled out in these calls: this class has setters of the same
    // names, which hide the base's and would fill its own file names instead.
    TZIVoTEFDClass::SetArqResp(QString());
    TZIVoTEFDClass::SetArqSTS(QString());
    TZIVoTEFDClass::SetArqTemp(QString());
    TZIVoTEFDClass::SetGPExeName(QString());
}

// Runs with document "0" and amount 0, and answers the exchange's own result; unlike CRT it
// registers no pending payment.
bool TZIVoTEFDClassProprio::ADM() { return ExecutarTransacao(QStringLiteral("ADM"), QStringLiteral("0"), 0); }

bool TZIVoTEFDClassProprio::CRT(double Valor, const QString& IndiceFPG_ECF, const QString& DocumentoVinculado, int Moeda)
{
    // The currency is not passed on to the exchange.
    Q_UNUSED(Moeda);
    // The check comes before the exchange, so an amount it refuses by raising an error never
    // reaches the manager. When the exchange answers false, nothing is registered as pending.
    ValidarTransacaoPagamento(Valor);
    if (!ExecutarTransacao(QStringLiteral("CRT"), DocumentoVinculado, Valor))
        return false;
    return ProcessarRespostaPagamento(IndiceFPG_ECF, Valor);
}

bool TZIVoTEFDClassProprio::CHQ(double, const QString&, const QString&, const QString&, QChar, const QString&,
                                const QDateTime&, const QString&, const QString&, const QString&, const QString&,
                                const QString&, const QString&, const QString&, const QString&)
{
    return false;
}

void TZIVoTEFDClassProprio::CNF(const QString&, const QString&, const QString&, const QString&) {}

void TZIVoTEFDClassProprio::NCN(const QString&, const QString&, const QString&, double, const QString&) {}

bool TZIVoTEFDClassProprio::CNC(const QString&, const QString&, const QDateTime&, double) { return true; }

bool TZIVoTEFDClassProprio::CNC()
{
    // Goes through the virtual CNC with four parameters, so a client that overrides that one gets
    // this undo as well.
    return CNC(fResp->Rede(), fResp->NSU(), fResp->DataHoraTransacaoComprovante(), fResp->ValorTotal());
}

void TZIVoTEFDClassProprio::EventoNaoProgramado(const char* Nome)
{
    throw EZIVoTEFDErro(QStringLiteral("Evento \"%1\" não programado").arg(QLatin1String(Nome)));
}

qint64 TZIVoTEFDClassProprio::Centavos(double Valor)
{
    // Rounding to two decimals comes first, and llround then removes what binary fractions leave
    // behind: 0.29 * 100 gives 28.999..., which a plain cast would turn into 28 instead of 29.
    return std::llround(ArredondaDecimais(Valor, 2, raMeioAcima) * 100);
}

QString TZIVoTEFDClassProprio::Valor12(double Valor)
{
    // Both separators are removed because the decimal one may be a comma or a point. 12.34 becomes
    // "1234" and then "000000001234".
    QString t = FormatFloat(QStringLiteral("0.00"), Valor);
    t.remove(u',');
    t.remove(u'.');
    return t.rightJustified(12, u'0').left(12);
}

QStringList TZIVoTEFDClassProprio::LeLinhas(const QString& Arquivo)
{
    // The path is made local for the file access, while the error message shows the name as it was
    // given. A folder of that name is refused as well as a missing file.
    QFile f(ArquivoTEFLocal(Arquivo));
    if (Arquivo.trimmed().isEmpty() || !QFileInfo(f).isFile() || !f.open(QIODevice::ReadOnly))
        throw EZIVoTEFDArquivo(QStringLiteral("Arquivo: \r\n") + Arquivo + QStringLiteral("\r\nnão encontrado"));
    QStringList r = DecodificaPagina(f.readAll(), cpSistema).split(u'\n');
    for (QString& l : r)
        if (l.endsWith(u'\r'))
            l.chop(1);
    // A file that ends in a line break yields one empty piece after it, which is not a line:
    // "a\r\nb\r\n" gives "a" and "b". Just one is dropped, so blank lines before it stay.
    if (!r.isEmpty() && r.last().isEmpty())
        r.removeLast();
    return r;
}

void TZIVoTEFDClassProprio::GravaLinhas(const QString& Arquivo, const QStringList& Linhas)
{
    const QString local = ArquivoTEFLocal(Arquivo);
    QDir().mkpath(QFileInfo(local).absolutePath());
    QFile f(local);
    QString texto;
    for (const QString& l : Linhas)
        texto += l + QStringLiteral("\r\n");
    // The text is encoded before the file is opened so that the number of bytes written can be
    // compared with it. The flush makes a failed write show up here as an error, not unnoticed
    // when the file closes.
    const QByteArray bytes = CodificaPagina(texto, cpSistema);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() || !f.flush())
        throw EZIVoTEFDArquivo(QStringLiteral("Erro ao gravar o arquivo:\r\n") + Arquivo);
}

void TZIVoTEFDClassProprio::EnviaArquivo(const QStringList& Linhas)
{
    // The request is written in full and closed under the temporary name before it gets its final
    // one, so a manager waiting for ArqReq does not find a half-written file.
    GravaLinhas(fArqTemp, Linhas);
    MoveTempParaReq();
}

void TZIVoTEFDClassProprio::MoveTempParaReq()
{
    // QFile::rename does not replace an existing file, so an old request has to be removed first.
    ApagaArquivo(fArqReq, false);
    if (!QFile::rename(ArquivoTEFLocal(fArqTemp), ArquivoTEFLocal(fArqReq)))
        throw EZIVoTEFDArquivo(QStringLiteral("Erro ao Renomear:\r\n") + fArqTemp + QStringLiteral("para:\r\n") + fArqReq);
}

bool TZIVoTEFDClassProprio::AguardaArquivo(const QString& Arquivo, bool Status, bool& Interromper)
{
    TZIVoTEFD& t = *TEFD();
    // The component's own file names, which are empty for these clients.
    const QString nome = Status ? t.ArqSTS() : t.ArqResp();
    // Only the status file makes the client busy.
    const bool MarcaAguardando = Status;
    // The start time feeds the seconds given to OnAguardaResp. There is no time limit here: the
    // wait ends when the file appears, when Interromper is set or when an error is raised.
    const QDateTime inicio = Agora();
    if (MarcaAguardando)
        SetAguardandoResposta(true);
    bool chegou = false;
    // Shared by the normal end and the error path, because a handler that throws must not leave
    // the client marked as waiting.
    auto fim = [&] {
        if (MarcaAguardando)
            SetAguardandoResposta(false);
    };
    try {
        // Sleeps and looks at least once, even when Interromper is already set on entry. The file
        // is checked after the handler has run, so one that arrives in the same round as an
        // interruption still counts.
        do {
            Dorme(t.EsperaSleep());
            if (t.OnAguardaResp)
                t.OnAguardaResp(nome, int(inicio.secsTo(Agora())), Interromper);
            chegou = ArquivoTEFExiste(Arquivo);
        } while (!chegou && !Interromper);
    } catch (...) {
        fim();
        throw;
    }
    fim();
    // Called after the waiting mark is gone. The handler may still change Interromper here, but
    // the answer depends only on whether the file was found.
    if (t.OnAguardaResp)
        t.OnAguardaResp(nome, -1, Interromper);
    return chegou;
}

QString TZIVoTEFDClassProprio::ImprimirComprovante(const QStringList& Linhas, bool ComMensagem)
{
    TZIVoTEFD& t = *TEFD();
    // Saved before the printer is touched, so the backup exists whatever happens during printing;
    // its name is answered even when the operator gives up.
    const QString backup = CopiarResposta();
    if (ComMensagem)
        t.BloquearMouseTeclado(true);
    try {
        for (bool repeticao = false;; repeticao = true) {
            bool impresso = false;
            bool mensagem = false;
            try {
                // A failed attempt may have left a document open on the printer, so a repeat first
                // closes or cancels it according to the printer's state.
                if (repeticao) {
                    const QChar estado = t.EstadoECF();
                    if (estado == u'C')
                        t.ComandarECF(opeFechaVinculado);
                    else if (estado == u'G' || estado == u'R')
                        t.ComandarECF(opeFechaGerencial);
                    else if (estado == u'P' || estado == u'V')
                        t.ComandarECF(opeCancelaCupom);
                    // Raised inside the inner try, so a printer that is still not free counts as
                    // one more failed attempt and leads back to the question.
                    if (t.EstadoECF() != u'L')
                        throw EZIVoTEFDECF(QStringLiteral("ECF não está LIVRE"));
                }
                const QDateTime inicio = Agora();
                if (ComMensagem) {
                    t.DoExibeMsg(opmExibirMsgOperador, QStringLiteral("IMPRIMINDO..."));
                    mensagem = true;
                }
                if (!Linhas.isEmpty()) {
                    t.ComandarECF(opeAbreGerencial);
                    t.ECFImprimeVia(trGerencial, 1, Linhas);
                    t.ComandarECF(opeFechaGerencial);
                    // Set only once the report has been closed; a printer error in any of the
                    // three commands leaves it false.
                    impresso = true;
                }
                if (ComMensagem) {
                    // Counted from before printing: if the report took three seconds, two more are
                    // waited. Events are processed meanwhile so the message stays painted.
                    while (inicio.msecsTo(Agora()) < 5000) {
                        Dorme(t.EsperaSleep());
                        QCoreApplication::processEvents();
                    }
                }
            } catch (const EZIVoTEFDECF&) {
            }
            // Stands after the catch, so the message also goes away when the printer failed,
            // before the question is shown.
            if (mensagem)
                t.DoExibeMsg(opmRemoverMsgOperador, QString());
            if (impresso)
                break;
            if (t.DoExibeMsg(opmYesNo, QStringLiteral("Impressora não responde\r\nDeseja imprimir novamente ?")) != mrYesTEF)
                break;
        }
    } catch (...) {
        // Errors other than the printer's leave the loop, and the keyboard and mouse must be
        // released before they go on to the caller.
        if (ComMensagem)
            t.BloquearMouseTeclado(false);
        throw;
    }
    if (ComMensagem)
        t.BloquearMouseTeclado(false);
    return backup;
}

bool TZIVoTEFDClassProprio::ProcessarRespostaPagamento(const QString& IndiceFPG_ECF, double Valor)
{
    return RegistraPagamentoPendente(NovaRespostaPendente(), IndiceFPG_ECF, Valor,
                                     QStringLiteral("Impressora não responde\r\nDeseja imprimir novamente ?"));
}

void TZIVoTEFDClassProprio::ConfirmarEReimprimirTransacoesPendentes(TSoDoCliente)
{
    const QStringList arquivos = ArquivosBackup();
    // Split into whole documents so that "1" is not taken as handled because "12" is: "12|15|"
    // gives "12" and "15".
    const QStringList processados = fDocumentosProcessados.split(u'|', Qt::SkipEmptyParts);
    QString nsus;
    for (int i = 0; i < arquivos.size(); ++i) {
        const QString& arquivo = arquivos[i];
        if (!ArquivoTEFExiste(arquivo))
            continue;
        try {
            // Reads into the client's current response, replacing what it held.
            fResp->LeArquivo(arquivo);
            if (!processados.contains(fResp->DocumentoVinculado())) {
                // The position in the list decides: with three backups the first two get "I" and
                // the third an empty finalisation. Without the flag, the one stored in the backup
                // is used.
                const QString finalizacao = !fFinalizacaoPorRestantes ? fResp->Finalizacao()
                                            : arquivos.size() - i > 1 ? QStringLiteral("I")
                                                                      : QString();
                CNF(fResp->Rede(), fResp->NSU(), finalizacao, fResp->DocumentoVinculado());
            }
            if (!fResp->NSU().isEmpty())
                nsus += QStringLiteral("\r\nNSU: ") + fResp->NSU();
            // Deleted only after the confirmation went through. If reading or confirming raises an
            // error, the backup stays on disk and the round goes on with the next one.
            ApagaArquivo(arquivo, false);
        } catch (const std::exception& e) {
            GravaLog(Name() + QStringLiteral(" ConfirmarEReimprimirTransacoesPendentes: ") + arquivo + u' ' +
                     QString::fromUtf8(e.what()));
        }
    }
    if (!arquivos.isEmpty())
        TEFD()->DoExibeMsg(opmOK, QStringLiteral("Transação TEF efetuada.\r\nFavor Re-Imprimir Ultimo Cupom ") + nsus);
}
