// The ESC/ECF driver's other documents: non-fiscal receipts, withdrawal and top-up,
// management reports and linked vouchers with their reversal, X and Z readings, drawer,
// paper cut and daylight-saving time.

#include "ZIVoECFEscECF.h"

#include "Formatacao.h"
#include "InformacoesECF.h"
#include "Relogio.h"
#include "Textos.h"
#include "ProtocoloSerial.h"

#include <algorithm>

namespace {
// Issues the documents around the coupon: receipts, cash movements, reports, vouchers and
// readings, each as one or more numbered printer commands. Methods that open a document send
// first, then clear the reply memory and store the new document's fields. The linked voucher is
// the exception: it keeps the memory, because it searches the payments recorded there and marks
// the one it used. Report and voucher text share one path that splits it into blocks, and both
// kinds are closed by FechaRelatorio. The voucher reversal also serves the coupon's cancellation.
const QStringList CamposAbertura = {QStringLiteral("COO"), QStringLiteral("DataHora"), QStringLiteral("VendaBruta"),
                                    QStringLiteral("NumSerie")};
// Closing replies are read without a serial number, so three parameters are enough here against
// four for an opening.
const QStringList CamposFechamento = {QStringLiteral("COO"), QStringLiteral("DataHora"), QStringLiteral("VendaBruta")};
}  // namespace

QByteArray TZIVoECFEscECF::Observacao8(const QByteArray& Observacao) const
{
    QByteArray t = Observacao;
    QuebrarLinhas(t, 8);
    return t;
}

void TZIVoECFEscECF::AbreGaveta() { Envia(6); }

void TZIVoECFEscECF::CortaPapel(bool)
{
    Envia(11);
    Dorme(100);
}

void TZIVoECFEscECF::SegundaViaVinculado() { Envia(14); }
void TZIVoECFEscECF::ReimpressaoVinculado() { Envia(15); }

// ---- non-fiscal receipt, withdrawal and top-up

void TZIVoECFEscECF::AbreNaoFiscal(const QString& CPF_CNPJ, const QString& Nome, const QString& Endereco)
{
    // Name and address are taken over only together with a non-blank document; without one, the
    // consumer already set is used.
    if (!Trim(CPF_CNPJ).isEmpty() && Consumidor())
        Consumidor()->AtribuiConsumidor(CPF_CNPJ, Nome, Endereco);
    // The parameters are captured before Zera() empties the consumer; in the reverse order the
    // receipt would open without identification.
    const QList<QByteArray> consumidor = ParametrosConsumidor();
    if (Consumidor())
        Consumidor()->Zera();
    Envia(16, consumidor);
    LimparRespostas();
    GuardaCampos(CamposAbertura, 4);
    fsEmPagamento = false;
    SalvarRespostasMemoria();
}

void TZIVoECFEscECF::RegistraItemNaoFiscal(const QString& CodCNF, double Valor, const QByteArray&)
{
    TZIVoECFEscECFComando& c = EscECFComando();
    c.SetCMD(17);
    c.AddParamString(CodCNF.toLatin1());
    c.AddParamDouble(Valor, 2);
    EnviaEscECF();
    GuardaCampos({QStringLiteral("NumUltItem"), QStringLiteral("SubTotal")}, 2);
    fsEmPagamento = false;
    SalvarRespostasMemoria(true);
}

// Items of both kinds of receipt are cancelled with the same command and leave the same SubTotal
// in the memory.
void TZIVoECFEscECF::CancelaItemNaoFiscal(int AItem) { CancelaItemVendido(AItem); }

void TZIVoECFEscECF::FechaNaoFiscal(const QByteArray& Observacao, int)
{
    const QByteArray obs = Observacao8(Observacao);
    if (Consumidor() && !Consumidor()->Enviado())
        IdentificarConsumidor();
    Envia(18, {"1", obs});
    GuardaCampos(CamposFechamento, 3);
    fsEmPagamento = false;
    SalvarRespostasMemoria();
}

// Withdrawal (2) and top-up (1): the printer picks the totalizer from Tipo.
void TZIVoECFEscECF::MovimentoCaixa(const QByteArray& Tipo, double Valor, const QByteArray& Obs)
{
    TZIVoECFEscECFComando& c = EscECFComando();
    c.SetCMD(23);
    c.AddParamString(Tipo);
    c.AddParamDouble(Valor, 2);
    c.AddParamString(Observacao8(Obs));
    EnviaEscECF();
    LimparRespostas();
    GuardaCampos(CamposAbertura, 4);
    SalvarRespostasMemoria();
}

void TZIVoECFEscECF::Sangria(double Valor, const QByteArray& Obs, const QString&, const QString&, int)
{
    MovimentoCaixa("2", Valor, Obs);
}

void TZIVoECFEscECF::Suprimento(double Valor, const QByteArray& Obs, const QString&, const QString&, int)
{
    MovimentoCaixa("1", Valor, Obs);
}

// ---- management report and linked voucher

void TZIVoECFEscECF::AbreRelatorioGerencial(int Indice)
{
    // Indexes below 2 select report 1, so 0 and negative numbers are accepted.
    Envia(12, {QByteArray::number(Indice < 2 ? 1 : Indice)});
    LimparRespostas();
    GuardaCampos(CamposAbertura, 4);
    SalvarRespostasMemoria();
}

void TZIVoECFEscECF::LinhaRelatorioGerencial(const QByteArray& Linha, int)
{
    QByteArray t = Linha;
    // A CR or LF straight after ESC belongs to the printer command, not to the text. These pairs
    // are disguised with other bytes while the lines are broken and restored afterwards; otherwise
    // they would be treated as line ends.
    t.replace(QByteArray() + ESC + CR, QByteArray() + ESC + char(0xD5));
    t.replace(QByteArray() + ESC + LF, QByteArray() + ESC + char(0xD2));
    QuebrarLinhas(t, 0);
    t.replace(QByteArray() + ESC + char(0xD5), QByteArray() + ESC + CR);
    t.replace(QByteArray() + ESC + char(0xD2), QByteArray() + ESC + LF);
    AjustarQuebrasLinha(t);

    // Keeps the division below from dividing by zero when no column count is configured.
    const int colunas = std::max(1, Colunas());
    qsizetype pos = 0;
    while (pos < t.size()) {
        const QByteArray resto = t.mid(pos);
        qsizetype n = resto.size();
        // A block holds at most 512 bytes and preferably ends after its last LF. Without an LF it
        // is cut at a whole number of rows: with 48 columns, 512 / 48 gives 10 rows, so 480 bytes
        // are sent.
        if (n > 512) {
            const qsizetype lf = resto.left(512).lastIndexOf(LF);
            n = lf >= 0 ? lf + 1 : (512 / colunas) * colunas;
        }
        QByteArray bloco = resto.left(n);
        // A full block ending in LF is sent without it, as 511 bytes, while pos still moves past
        // all 512.
        if (bloco.size() == 512 && bloco.endsWith(LF))
            bloco.chop(1);
        TZIVoECFEscECFComando& c = EscECFComando();
        c.SetCMD(9);
        // The time allowed grows with the lines to print: a block with 40 line feeds gets 10.
        c.SetTimeOut(int(bloco.count(LF) / 4));
        c.AddParamString(bloco);
        EnviaEscECF();
        pos += n;
        if (n == colunas && !resto.left(n).endsWith(LF) && pos < t.size() && t.at(pos) == LF)
            ++pos;
    }
}

void TZIVoECFEscECF::LinhaCupomVinculado(const QByteArray& Linha) { LinhaRelatorioGerencial(Linha, 0); }

// Finds which recorded payment the voucher belongs to and sends its sequence number. The search
// runs only with more than one payment; otherwise the sequence stays 1. With payments 01 and 02,
// asking for 02 gives 2, but on an Epson it gives 1 if 01 does not allow vouchers, because only
// forms that do are counted there.
void TZIVoECFEscECF::AbreCupomVinculado(const QString&, const QString& CodFormaPagto, const QString&, double Valor)
{
    TZIVoInformacoes info(fpRespostasComando);
    int sequencia = 1;
    int i = 1;
    QString achada;
    bool achou = false;
    // A failure during the search is not reported: the voucher is requested with the sequence
    // reached so far.
    try {
        const int pagamentos =
            info.FindFieldByName(QStringLiteral("NumPagtos")) < 0 ? 0 : info.AsInteger(QStringLiteral("NumPagtos"));
        if (pagamentos > 1) {
            if (!fpFormasPagamento && IsEpson())
                CarregaFormasPagamento();
            while (i <= pagamentos) {
                achada = info.AsString(QStringLiteral("Pagto%1").arg(i));
                const QStringList partes = achada.split(u'|');
                const QString codigo = partes.value(0);
                double valor = 0;
                if (!TryStrToFloat(partes.value(1), valor))
                    valor = 0;
                // An entry already used begins with an asterisk, so its code no longer matches and
                // a second equal payment is found next. A Valor of zero or less accepts the first
                // entry with the code. Adding 1 to both sides is needed because qFuzzyCompare does
                // not work near zero.
                if (codigo == CodFormaPagto && (Valor <= 0 || qFuzzyCompare(1 + valor, 1 + Valor))) {
                    achada.prepend(u'*');
                    achou = true;
                    break;
                }
                ++i;
                if (IsEpson()) {
                    QString c = codigo;
                    // The mark is removed for the lookup, so a payment that already has its
                    // voucher still counts in the sequence.
                    if (c.startsWith(u'*'))
                        c.remove(0, 1);
                    const TZIVoECFFormaPagamento* f = AchaFPGIndice(c);
                    if (f && f->PermiteVinculado())
                        ++sequencia;
                } else
                    ++sequencia;
            }
        }
    } catch (const Exception&) {
    }

    QList<QByteArray> params = {QByteArray::number(sequencia), CodFormaPagto.toLatin1(), "1", "1"};
    params += ParametrosConsumidor();
    Envia(8, params);
    // A shorter reply neither marks the payment nor stores fields, so the entry can still be found
    // by a later search.
    if (EscECFResposta().Params().size() >= 7) {
        // Only an entry the search found is marked; the others stay as they were.
        if (achou)
            info.AddField(QStringLiteral("Pagto%1").arg(i), achada);
        GuardaCampos({QStringLiteral("COO"), QStringLiteral("DataHora"), QStringLiteral("VendaBruta"),
                      QStringLiteral("NumSerie"), QStringLiteral("SeqPagto"), QStringLiteral("NumParcela"),
                      QStringLiteral("NumParcelaFalta")},
                     7);
    }
    if (Consumidor())
        Consumidor()->SetEnviado(true);
    fsEmPagamento = false;
    SalvarRespostasMemoria();
}

void TZIVoECFEscECF::FechaRelatorio()
{
    // Closes vouchers as well as reports; EstornaCCD calls it after each reversal.
    Envia(10, {"1"});
    GuardaCampos(CamposFechamento, 3);
    fsEmPagamento = false;
    SalvarRespostasMemoria();
}

// Reverses vouchers with consecutive numbers until one attempt fails, and returns how many
// succeeded. Starting at 101 going forward, with vouchers 101 and 102, the attempt at 103 fails
// and the result is 2. The callers use this count to work back to the coupon's number.
int TZIVoECFEscECF::EstornaCCD(int NumCupomFiscal, bool ADiante)
{
    int conta = 0;
    while (true) {
        try {
            QList<QByteArray> params = {QByteArray::number(NumCupomFiscal)};
            params += ParametrosConsumidor();
            Envia(13, params);
            LimparRespostas();
            GuardaCampos({QStringLiteral("COO"), QStringLiteral("DataHora"), QStringLiteral("VendaBruta"),
                          QStringLiteral("NumSerie"), QStringLiteral("SeqPagto"), QStringLiteral("NumParcela")},
                         6);
            FechaRelatorio();
        } catch (const Exception&) {
            // A failure on the first number is a real error and is passed on; after that it simply
            // marks the end of the run.
            if (conta == 0)
                throw;
            return conta;
        }
        ++conta;
        NumCupomFiscal += ADiante ? 1 : -1;
    }
}

// Starts at the last document and goes backwards; the argument is not used.
int TZIVoECFEscECF::EstornaCCD(bool)
{
    const int r = EstornaCCD(NumCupom().toInt(), false);
    if (Consumidor())
        Consumidor()->SetEnviado(true);
    fsEmPagamento = false;
    return r;
}

// ---- readings

void TZIVoECFEscECF::LeituraX() { Envia(20, {"0"}); }

void TZIVoECFEscECF::LeituraXSerial(QStringList& Linhas)
{
    Envia(20, {"1"});
    QByteArray t;
    // The parameters are joined before decoding and splitting, so a line divided between two of
    // them comes out whole.
    for (const QByteArray& p : EscECFResposta().Params())
        t += p;
    Linhas = SeparaLinhas(DecodificarPaginaDeCodigoECF(t));
}

void TZIVoECFEscECF::ReducaoZ(const QDateTime& DataHora)
{
    auto envia = [&](const QDateTime& Quando) {
        TZIVoECFEscECFComando& c = EscECFComando();
        c.SetCMD(21);
        if (Quando.isValid()) {
            c.AddParamDateTime(Quando, u'D');
            c.AddParamDateTime(Quando, u'H');
        } else {
            // Two empty parameters hold the places of date and time, so the one after them keeps
            // its position.
            c.AddParamString(QByteArray());
            c.AddParamString(QByteArray());
        }
        c.AddParamString("0");
        // Raises a shorter timeout to 120 but keeps a longer one: 30 becomes 120, while 200 stays.
        c.SetTimeOut(std::max(TimeOut(), 120));
        EnviaEscECF();
    };
    try {
        envia(DataHora);
    } catch (const EZIVoECFSemResposta&) {
        const TZIVoECFEscECFResposta& r = EscECFResposta();
        // A clock refusal of a dated reduction is repeated once without date and time.
        if (!DataHora.isValid() || !((r.CAT() == 13 || r.CAT() == 16) && r.RET().ECF() == 3))
            throw;
        // Sent from inside the handler, so a second refusal goes straight to the caller. An
        // invalid date also rules out another repeat.
        envia(QDateTime());
    }
    Dorme(800);
    // Reached only after an accepted reduction, so a refused one leaves the reply memory alone.
    LimparRespostas();
    SalvarRespostasMemoria(true);
}

// Switches to the opposite of what the printer itself reports, so it needs a successful clock
// reading first.
void TZIVoECFEscECF::MudaHorarioVerao() { MudaHorarioVerao(!HorarioVerao()); }

void TZIVoECFEscECF::MudaHorarioVerao(bool EHorarioVerao) { Envia(80, {EHorarioVerao ? "1" : "0"}); }
