// The Banese client: questions, the wait for the status and the answer, the receipts
// and the responses built from the answer.
#include "ZIVoTEFDBanese.h"

#include "Formatacao.h"
#include "Relogio.h"
#include "ZIVoTEFD.h"

TZIVoTEFDBanese::TZIVoTEFDBanese(QObject* AOwner)
    : TZIVoTEFDClassProprio(AOwner)
{
    SetTipo(gpBanese);
    SetName(QStringLiteral("Banese"));
    SetArqReq(QStringLiteral("C:\\bcard\\req\\pergunta.txt"));
    SetArqResp(QStringLiteral("C:\\bcard\\resp\\resposta.txt"));
    SetArqSTS(QStringLiteral("C:\\bcard\\resp\\status.txt"));
    SetArqTemp(QStringLiteral("C:\\bcard\\req\\pergunta.tmp"));
    SetArqRespBkp(QStringLiteral("C:\\bcard\\resposta.txt"));
    SetArqRespMovBkp(QStringLiteral("C:\\bcard\\copiamovimento.txt"));
    fResp->SetTipoGP(gpBanese);
}

void TZIVoTEFDBanese::AtivarGP() { throw EZIVoTEFDErro(QStringLiteral("CliBanese não pode ser ativado localmente")); }

// The arguments are ignored because the confirmation is a fixed text that names no transaction.
void TZIVoTEFDBanese::CNF(const QString&, const QString&, const QString&, const QString&) { EnviarConfirmacao(); }

QStringList TZIVoTEFDBanese::LinhasComprovante(const QStringList& Resposta)
{
    QStringList r;
    const QString linha = Resposta.value(0);
    // Index 24 is the 25th character. A first line of 100 characters gives two receipt lines, of
    // 40 and 36; one of 24 or fewer, or an empty answer, gives none.
    for (int inicio = 24; inicio < linha.size(); inicio += 40)
        r << linha.mid(inicio, 40);
    return r;
}

bool TZIVoTEFDBanese::ExecutarTransacao(const QString& Operacao, const QString& DocumentoVinculado, double Valor)
{
    // Files left by an earlier operation go first, or the waits would take an old status or answer
    // for the new one. The strict mode throws if one cannot be removed.
    ApagaArquivo(ArqTemp(), true);
    ApagaArquivo(ArqReq(), true);
    ApagaArquivo(ArqSTS(), true);
    ApagaArquivo(ArqResp(), true);
    if (AguardandoResposta())
        throw EZIVoTEFDErro(QStringLiteral("Requisição anterior não concluida"));
    const QString nsu = FormatDateTime(QStringLiteral("hhnnss"), Agora());

    const bool adm = Operacao == QLatin1String("ADM");
    int item = -1;
    bool sucesso = true;
    if (adm) {
        if (!OnObtemInformacao)
            EventoNaoProgramado("OnObtemInformacao");
        OnObtemInformacao(item);
    } else {
        sucesso = EnviarPergunta(0, Valor);
    }
    // Item 1 only reprints the stored copy and sends no question, so the copy has to exist
    // already.
    if (adm && item == 1 && !ArquivoTEFExiste(fArqRespBkp)) {
        TEFD()->DoExibeMsg(opmOK, QStringLiteral("Não existe arquivo de resposta para imprimir"));
        sucesso = false;
    } else if (adm && (item == 2 || item == 3)) {
        sucesso = EnviarPergunta(item, 0);
    }
    if (!sucesso)
        return false;

    fResp->Clear();
    if (adm && item >= 1 && item <= 3) {
        // The answer file is gone by now, so the receipt comes from the copy; function 3 keeps its
        // copy apart from that of sales.
        ImprimirComprovante(LinhasComprovante(LeLinhas(item == 3 ? fArqRespMovBkp : fArqRespBkp)), true);
        return true;
    }
    const QStringList comprovante = LinhasComprovante(LeLinhas(fArqRespBkp));
    // The whole receipt becomes the value of one line. It is escaped because the exchange format
    // holds one field per line, and LeArquivo would split raw line breaks.
    fResp->Conteudo().SetConteudo({QStringLiteral("134-000 = ") + nsu, QStringLiteral("102-000 = T.E.F."),
                                   QStringLiteral("121-000 = ") + EscapaInformacaoTEF(comprovante.join(QStringLiteral("\r\n")))});
    TZIVoTEFDArquivo& c = fResp->Conteudo();
    // These follow SetConteudo because that call replaces the whole list. The amount is stored in
    // cents, so 10.50 becomes "1050".
    c.GravaInformacao(899, 100, Operacao);
    c.GravaInformacao(899, 101, QString::number(IDSeq()));
    c.GravaInformacao(899, 102, DocumentoVinculado);
    c.GravaInformacao(899, 103, QString::number(Centavos(Valor)));
    c.GravaInformacao(899, 104, Operacao);
    c.GravaInformacao(899, 130, QStringLiteral("IMPRIMINDO..."));
    fResp->SetTipoGP(gpBanese);
    return true;
}

bool TZIVoTEFDBanese::EnviarPergunta(int Funcao, double Valor)
{
    QString linha;
    switch (Funcao) {
    case 0: linha = QStringLiteral("SP0001TTTTC") + Valor12(Valor); break;
    case 2: linha = QStringLiteral("SP0001TTTTL"); break;
    default: linha = QStringLiteral("SP0001TTTTM"); break;
    }
    EnviaArquivo({linha});
    return AguardarResposta(Funcao);
}

bool TZIVoTEFDBanese::AguardarResposta(int Funcao)
{
    try {
        bool interromper = false;
        AguardaArquivo(ArqSTS(), true, interromper);
        ApagaArquivo(ArqSTS(), false);
        AguardaArquivo(ArqResp(), false, interromper);
        // Interrupted before the answer came: reading the missing file ends the operation.
        const QStringList linhas = LeLinhas(ArqResp());
        const QString primeira = linhas.value(0);
        // An empty answer also lands here, since its slice is not "00", and it counts as refused.
        // For a refusal the text from the 25th character is the message for the operator.
        if (primeira.mid(18, 2) != QLatin1String("00")) {
            ApagaArquivo(ArqResp(), false);
            TEFD()->DoExibeMsg(opmOK, primeira.mid(24));
            ApagaArquivo(ArqReq(), false);
            return false;
        }
        // The copy must be written before the answer is deleted and before the confirmation is
        // sent: ExecutarTransacao builds its receipt from the copy.
        GravaLinhas(Funcao == 3 ? fArqRespMovBkp : fArqRespBkp, linhas);
        ApagaArquivo(ArqSTS(), false);
        ApagaArquivo(ArqResp(), false);
        // Only a sale and function 2 are confirmed; the movement report of function 3 is not.
        if (Funcao == 0 || Funcao == 2)
            EnviarConfirmacao();
    } catch (...) {
        // The question is withdrawn on failure as well, and the exception then goes on to the
        // caller.
        ApagaArquivo(ArqReq(), false);
        throw;
    }
    ApagaArquivo(ArqReq(), false);
    return true;
}

void TZIVoTEFDBanese::EnviarConfirmacao()
{
    // Written under the temporary name and then moved, so the request file appears with its full
    // content.
    GravaLinhas(ArqTemp(), {QStringLiteral("CF0000TTTT00")});
    Dorme(1000);
    MoveTempParaReq();
    Dorme(2000);
    // The status and answer to the confirmation are not read, only cleared after the pauses. The
    // three pauses block the caller for 5000 in Dorme's unit.
    ApagaArquivo(ArqResp(), false);
    Dorme(2000);
    ApagaArquivo(ArqSTS(), false);
}
