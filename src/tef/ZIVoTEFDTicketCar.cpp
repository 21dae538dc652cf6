// The TicketCar client: the request of the item paid, the start of the manager, the
// return and answer files and the response built from them.
#include "ZIVoTEFDTicketCar.h"

#include "Decimal.h"
#include "Formatacao.h"
#include "Processos.h"
#include "Relogio.h"
#include "ZIVoTEFD.h"

#include <cmath>

namespace {

// An amount times Fator, rounded to a whole number.
QString Inteiro(double Valor, int Fator)
{
    // Multiplying first and rounding half up to no decimals leaves a plain integer text: 12.34
    // with Fator 100 gives "1234", and 5.499 with 1000 gives "5499".
    return QString::number(std::llround(ArredondaDecimais(Valor * Fator, 0, raMeioAcima)));
}

QString SegundosDoDia()
{
    // The clock is read once, so the three parts belong to the same moment. 10:30:15 gives 37815;
    // the range is 0 to 86399.
    const QTime agora = Agora().time();
    return QString::number(agora.hour() * 3600 + agora.minute() * 60 + agora.second());
}

}  // namespace

TZIVoTEFDTicketCar::TZIVoTEFDTicketCar(QObject* AOwner)
    : TZIVoTEFDClassProprio(AOwner)
{
    SetTipo(gpTicketCar);
    SetName(QStringLiteral("TicketCar"));
    SetArqReq(QStringLiteral("C:\\TCS\\TX\\INTTCS.001"));
    SetArqResp(QStringLiteral("C:\\TCS\\RX\\INTTCS.001"));
    SetArqSTS(QStringLiteral("C:\\TCS\\RX\\INTTCS.RET"));
    SetArqTemp(QStringLiteral("C:\\TCS\\TX\\INTTCS.tmp"));
    SetGPExeName(QStringLiteral("C:\\TCS\\tcs.exe"));
    fResp->SetTipoGP(gpTicketCar);
}

// Always raises: the manager is started by EnviarRequisicao along with each request, never on its
// own.
void TZIVoTEFDTicketCar::AtivarGP()
{
    throw EZIVoTEFDErro(QStringLiteral("TicketCar não pode ser ativado localmente"));
}

bool TZIVoTEFDTicketCar::ExecutarTransacao(const QString& Operacao, const QString& DocumentoVinculado, double Valor)
{
    // Leftovers go before anything is sent. AguardarResposta takes the presence of the return file
    // as the outcome, so an old one would be read as the result of this request.
    ApagaArquivo(ArqTemp(), true);
    ApagaArquivo(ArqReq(), true);
    ApagaArquivo(ArqSTS(), true);
    ApagaArquivo(ArqResp(), true);
    if (AguardandoResposta())
        throw EZIVoTEFDErro(QStringLiteral("Requisição anterior não concluida"));
    const QString nsu = FormatDateTime(QStringLiteral("hhnnss"), Agora());
    const bool crt = Operacao == QLatin1String("CRT");
    // False means a refusal, whose message AguardarResposta has already shown, or a return without
    // an answer file. Both become an exception with no text of its own.
    if (!EnviarRequisicao(Operacao, crt ? Valor : 0))
        throw EZIVoTEFDErro(QString());

    fResp->Clear();
    QStringList linhas;
    const int n = fResposta.LeInformacao(514, 0).AsInteger();
    for (int i = 1; i <= n; ++i) {
        const QString t = fResposta.LeInformacao(515, i).AsString();
        // Cuts the first and last character, the quotes: a text of 5 characters keeps the middle
        // 3. The qMax matters for texts shorter than two, as a length of -1 would make mid return
        // the rest of the string.
        linhas << t.mid(1, qMax(0, int(t.size()) - 2));
    }
    // Other operations have their receipt printed at once and leave fResp cleared; only a CRT goes
    // on to build a response.
    if (!crt) {
        ImprimirComprovante(linhas, false);
        return true;
    }
    // These fields are written into the answer itself, so they reach the response with the copy
    // below and also show in ConteudoResposta.
    fResposta.GravaInformacao(134, 0, nsu);
    fResposta.GravaInformacao(102, 0, QStringLiteral("T.E.F."));
    fResposta.GravaInformacao(121, 0, EscapaInformacaoTEF(linhas.join(QStringLiteral("\r\n"))));
    TZIVoTEFDArquivo& c = fResp->Conteudo();
    c.SetConteudo(fResposta.Conteudo());
    c.GravaInformacao(899, 100, QStringLiteral("CRT"));
    c.GravaInformacao(899, 101, QString::number(IDSeq()));
    c.GravaInformacao(899, 102, DocumentoVinculado);
    // The amount the manager approved, when its answer gives one in its amount field
    // (510-000, in cents as asked), is the response's amount in place of the one asked.
    const QString aprovado = fResposta.LeInformacao(510, 0).AsString().trimmed();
    c.GravaInformacao(899, 103, aprovado.isEmpty() ? QString::number(Centavos(Valor))
                                                   : QString::number(fResposta.LeInformacao(510, 0).AsInteger()));
    c.GravaInformacao(899, 104, QStringLiteral("CRT"));
    fResp->SetTipoGP(gpTicketCar);
    return true;
}

bool TZIVoTEFDTicketCar::EnviarRequisicao(const QString& Operacao, double Valor)
{
    QStringList linhas;
    if (Operacao == QLatin1String("ADM")) {
        if (fAtualizaPrecos) {
            if (!OnObtemListaProdutos)
                EventoNaoProgramado("OnObtemListaProdutos");
            // The handler supplies the complete request, opening and closing lines included;
            // nothing is added to its list here.
            OnObtemListaProdutos(linhas);
        } else {
            linhas << QStringLiteral("500-000 = ADM") << QStringLiteral("501-000 = ") + SegundosDoDia()
                   << QStringLiteral("999-999 = 0");
        }
    } else {
        if (!OnObtemDadosVenda)
            EventoNaoProgramado("OnObtemDadosVenda");
        int gnf = 0, coo = 0, cnf = 0, produto = 0, prodServ = 0, iss = 0, totalizador = 0;
        QString codTCS, descricao;
        double quantidade = 0, desconto = 0, unitario = 0;
        OnObtemDadosVenda(gnf, coo, cnf, produto, prodServ, iss, totalizador, codTCS, descricao, quantidade, desconto,
                          unitario);
        // Inside the lambda Valor is the text of the line and hides the amount of the method; the
        // 510-000 line below still passes the amount. A call yields a line such as "503-000 = 12".
        auto linha = [&linhas](const char* Chave, const QString& Valor) {
            linhas << QLatin1String(Chave) + QStringLiteral(" = ") + Valor;
        };
        linha("500-000", QStringLiteral("CRT"));
        linha("501-000", SegundosDoDia());
        linha("502-000", QString::number(fNumCaixa));
        linha("503-000", QString::number(gnf));
        linha("504-000", QString::number(coo));
        linha("505-000", QString::number(fNumLoja));
        linha("506-000", codTCS);
        linha("507-000", Inteiro(quantidade, 100));
        linha("508-000", Inteiro(desconto, 100));
        linha("509-000", QString::number(produto));
        linha("509-001", descricao);
        linha("510-000", Inteiro(Valor, 100));
        linha("518-000", QString::number(prodServ));
        linha("519-000", Inteiro(unitario, 1000));
        linha("520-000", QString::number(iss));
        linha("521-000", QString::number(cnf));
        linha("522-000", QString::number(totalizador));
        linha("999-999", QStringLiteral("0"));
    }
    // The request has to be on disk before the manager is started to handle it.
    EnviaArquivo(linhas);
    ExecutaPrograma(fGPExeName, fAtualizaPrecos ? QStringLiteral("/A") : QString(), true);
    return AguardarResposta();
}

bool TZIVoTEFDTicketCar::AguardarResposta()
{
    try {
        bool interromper = false;
        AguardaArquivo(ArqSTS(), true, interromper);
        // Interrupted before the return came: reading the missing file ends the operation.
        fRetorno.Clear();
        fRetorno.LeArquivo(ArqSTS());
        bool ok = false;
        // A nonzero 517-000 is a refusal, with its text in 517-001. The cleared fRetorno then
        // leaves ConteudoRetorno empty, while a success keeps the return read.
        if (fRetorno.LeInformacao(517, 0).AsInteger() != 0) {
            ApagaArquivo(ArqSTS(), false);
            TEFD()->DoExibeMsg(opmOK, fRetorno.LeInformacao(517, 1).AsString());
            fRetorno.Clear();
        } else if (!ArquivoTEFExiste(ArqResp())) {
            fRetorno.Clear();
        } else {
            // The answer is loaded into memory before its file and the return file are deleted.
            fResposta.Clear();
            fResposta.LeArquivo(ArqResp());
            ApagaArquivo(ArqSTS(), false);
            ApagaArquivo(ArqResp(), false);
            ok = true;
        }
        ApagaArquivo(ArqReq(), false);
        return ok;
    } catch (...) {
        // The request file is removed on failure too, so it does not outlive its exchange; the
        // exception then goes on to the caller.
        ApagaArquivo(ArqReq(), false);
        throw;
    }
}
