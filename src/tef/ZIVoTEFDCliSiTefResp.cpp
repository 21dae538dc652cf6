// The SiTef response: the fields of the dialogue stored escaped, and read back into
// the response's properties.
#include "ZIVoTEFDCliSiTef.h"

#include "CodePage.h"
#include "Decimal.h"
#include "Formatacao.h"

namespace {

// These fields can occur several times in one response, so each arrival gets a sequence of its own
// from 1 upwards. Fields outside the ranges go to sequence 0. For example 607 and 611 are in,
// while 609 falls in the gap between the two ranges.
bool SequenciaLivre(int Campo) { return Campo == 141 || Campo == 142 || (Campo >= 600 && Campo <= 607) || (Campo >= 611 && Campo <= 624); }

}  // namespace

// A repeatable field goes to its first free sequence. With field 141 already filled at sequences 1
// and 2, the loop stops at 3 and the new text is stored there. Free means blank after trimming, so
// a stored value of spaces does not hold its place and the next arrival reuses it.
void TZIVoTEFDRespCliSiTef::GravaInformacao(int Identificacao, const QString& Informacao)
{
    int sequencia = 0;
    if (SequenciaLivre(Identificacao)) {
        sequencia = 1;
        while (!fConteudo.LeInformacao(Identificacao, sequencia).AsString().trimmed().isEmpty())
            ++sequencia;
    }
    fConteudo.GravaInformacao(Identificacao, sequencia, EscapaInformacaoTEF(Informacao));
}

// Works in three stages whose order matters: one pass over the stored lines, then the bills, then
// the instalments. The last stage needs the total, the quantity, the NSU and the host time, which
// may stand on any line, so it cannot run inside the pass.
void TZIVoTEFDRespCliSiTef::ConteudoToProperty()
{
    // Field 4029 subtracts its discount from the total, so a second call must start from zero and
    // not from the already reduced value.
    fValorTotal = 0;
    fImagemComprovante1aVia.clear();
    fImagemComprovante2aVia.clear();
    fDebito = fCredito = fDigitado = false;

    QList<int> contas;  // the sequences of bills (field 607), read after the loop
    for (int i = 0; i < fConteudo.Count(); ++i) {
        const TZIVoTEFDLinha linha = fConteudo.GetLinha(i);
        const TZIVoInformacao& info = linha.Informacao();
        // A field taken by LeCampoEscapado never reaches the switch below, so a case added there
        // for such a field would have no effect.
        if (LeCampoEscapado(linha.Identificacao(), linha.Sequencia(), info))
            continue;
        // Two readings of the same value: some properties keep the stored, still escaped form,
        // others take the unescaped text. Dates are converted through the unescaped copy, numbers
        // directly from the stored line.
        const QString armazenado = info.AsString();
        const QString texto = DesescapaInformacaoTEF(armazenado);
        TZIVoInformacao desescapado;
        desescapado.SetAsString(texto);
        switch (linha.Identificacao()) {
        case 29: fDigitado = texto == QLatin1String("True"); break;
        // The first two characters give the card type and the next two the way of paying. "0203"
        // yields tipo 2, credit, and n 3, instalments with parcADM. Missing or non-numeric text
        // counts as 0, which means neither debit nor credit, and opAvista.
        case 100: {
            fModalidadePagto = texto;
            const int tipo = StrToIntDef(texto.mid(0, 2), 0);
            fDebito = tipo == 1;
            fCredito = tipo == 2;
            const int n = StrToIntDef(texto.mid(2, 2), 0);
            switch (n) {
            case 0: fTipoOperacao = opAvista; break;
            case 1: fTipoOperacao = opPreDatado; break;
            case 2:
                fTipoOperacao = opParcelado;
                fParceladoPor = parcLoja;
                break;
            case 3:
                fTipoOperacao = opParcelado;
                fParceladoPor = parcADM;
                break;
            default: fTipoOperacao = opOutras; break;
            }
            break;
        }
        case 105:
            fDataHoraTransacaoComprovante = desescapado.AsTimeStampSQL();
            // The one timestamp serves all three properties; the host time is later the base for
            // instalment dates that did not come in the response.
            fDataHoraTransacaoHost = fDataHoraTransacaoLocal = fDataHoraTransacaoComprovante;
            break;
        case 123: fTipoTransacao = info.AsInteger(); break;
        case 132: fCodigoBandeiraPadrao = texto; break;
        case 134: fNSU = texto; break;
        case 136: fBIN = armazenado; break;
        case 139: fValorEntradaCDC = info.AsFloat(); break;
        case 140: fDataEntradaCDC = desescapado.AsDate(); break;
        case 156: fRede = texto; break;
        case 504: fTaxaServico = info.AsFloat(); break;
        // Both fields carry the number of instalments; if both are present, the later line wins.
        case 505:
        case 511: fQtdParcelas = info.AsInteger(); break;
        case 506: fDataPreDatado = desescapado.AsDate(); break;
        case 515: fDataHoraTransacaoCancelada = desescapado.AsDate(); break;
        case 516: fNSUTransacaoCancelada = texto; break;
        case 589: fCodigoOperadoraCelular = texto; break;
        case 590: fNomeOperadoraCelular = texto; break;
        case 591: fValorRecargaCelular = info.AsFloat(); break;
        case 592: fNumeroRecargaCelular = texto; break;
        case 607: contas << info.AsInteger(); break;
        case 899:
            switch (linha.Sequencia()) {
            case 500: fIdPagamento = info.AsInteger(); break;
            case 501: fIdRespostaFiscal = info.AsInteger(); break;
            default: break;
            }
            break;
        case 950: fNFCeSAT.CNPJCredenciadora = armazenado; break;
        case 951: fNFCeSAT.Bandeira = armazenado; break;
        case 952: fNFCeSAT.Autorizacao = armazenado; break;
        case 953: fNFCeSAT.CodCredenciadora = armazenado; break;
        case 1002: fNFCeSAT.DataExpiracao = armazenado; break;
        case 1003: fNFCeSAT.DonoCartao = armazenado; break;
        case 1190: fNFCeSAT.UltimosQuatroDigitos = armazenado; break;
        case 4029:
            fDesconto = info.AsFloat();
            fValorTotal -= fDesconto;
            break;
        default: break;
        }
    }

    // Dates need unescaping before conversion, as in the loop above; the number readers beside it
    // use the stored text as it is.
    auto data = [this](int Campo, int Seq) {
        TZIVoInformacao i;
        i.SetAsString(DesescapaInformacaoTEF(fConteudo.LeInformacao(Campo, Seq).AsString()));
        return i.AsDate();
    };
    auto valor = [this](int Campo, int Seq) { return fConteudo.LeInformacao(Campo, Seq).AsFloat(); };
    auto inteiro = [this](int Campo, int Seq) { return fConteudo.LeInformacao(Campo, Seq).AsInteger(); };
    auto armazenado = [this](int Campo, int Seq) { return fConteudo.LeInformacao(Campo, Seq).AsString().trimmed(); };
    // The value of field 607, not the sequence of its line, is the key to the bill's other fields.
    // A value of 2 reads the due date from field 600 sequence 2 and the paid amount from 601
    // sequence 2.
    for (const int s : contas) {
        // The list is emptied when bill 1 arrives, so the bills after it are added to the same
        // list.
        if (s == 1)
            fCorrespBancarios.Clear();
        auto* cb = new TZIVoTEFDRespCB;
        cb->DataVencimento = data(600, s);
        cb->ValorPago = valor(601, s);
        cb->ValorOriginal = valor(602, s);
        cb->Acrescimo = valor(603, s);
        cb->Desconto = valor(604, s);
        cb->DataPagamento = data(605, s);
        cb->NSUTransacaoCB = armazenado(611, s);
        cb->TipoDocumento = inteiro(612, s);
        cb->NSUCancelamento = armazenado(623, s);
        cb->Documento = armazenado(624, s);
        fCorrespBancarios.Add(cb);
    }
    // 609 and 610 are totals the list computes from its bills.

    fQtdLinhasComprovante = int(qMax(fImagemComprovante1aVia.size(), fImagemComprovante2aVia.size()));

    fParcelas.Clear();
    if (fQtdParcelas > 0) {
        // A total of 100.00 in 3 gives 33.33 each; the last instalment then takes 100.00 - 66.66 =
        // 33.34, so no cent is lost.
        const double parcela = ArredondaDecimais(fValorTotal / fQtdParcelas, 2, raABNT);
        double soma = 0;
        for (int k = 1; k <= fQtdParcelas; ++k) {
            auto* p = new TZIVoTEFDRespParcela;
            if (k == 1) {
                // The first instalment has its value in field 524, the later ones in 525 under
                // their own number.
                p->Vencimento = data(140, 1);
                p->Valor = valor(524, 1);
            } else {
                p->Vencimento = data(140, k);
                // The days of field 508 are added to a real date alone. A zero date must stay
                // zero, or the fallback below would not recognise it as missing.
                if (!EhDataHoraZero(p->Vencimento))
                    p->Vencimento = p->Vencimento.addDays(inteiro(508, k));
                p->Valor = valor(525, k);
            }
            p->NSUParcela = fNSU;
            // Without a date of its own, instalment k falls due 30 * k days after the host time,
            // so the third one after 90 days.
            if (EhDataHoraZero(p->Vencimento) && !EhDataHoraZero(fDataHoraTransacaoHost))
                p->Vencimento = fDataHoraTransacaoHost.addDays(30 * k);
            // Values sent in the response are kept. The remainder is taken from the sum of the
            // actual values so far, not from parcela times the count, so it also fits when some
            // instalments brought their own.
            if (p->Valor <= 0)
                p->Valor = k == fQtdParcelas ? ArredondaDecimais(fValorTotal - soma, 2, raMeioAcima) : parcela;
            soma += p->Valor;
            fParcelas.Add(p);
        }
    }
}
