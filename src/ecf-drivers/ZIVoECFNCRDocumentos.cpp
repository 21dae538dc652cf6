// The NCR driver's tables (rates, payment methods, non-fiscal receipt kinds), the fiscal
// coupon, the other documents and readings.

#include "ZIVoECFNCR.h"

#include "Decimal.h"
#include "Formatacao.h"
#include "Relogio.h"
#include "Textos.h"

#include <cmath>

namespace {
// Day, month and two-digit year run together, the form in which LeituraMemoriaFiscal sends its
// date range: 5 March 2024 gives "050324".
QString Data6(const QDateTime& Data) { return FormatDateTime(QStringLiteral("ddmmyy"), Data); }

// A decimal text of the printer (comma or point) as a number; 0 when it is none.
double Decimal(const QString& Texto)
{
    bool ok = false;
    const double v = Trim(Texto).replace(u',', u'.').toDouble(&ok);
    return ok ? v : 0;
}
}  // namespace

// Splits at the text's own line breaks, then cuts each line into pieces of Largura characters
// without regard to words: a line of 100 characters at width 42 gives pieces of 42, 42 and 16.
QStringList TZIVoECFNCR::QuebraTexto(const QString& Texto, int Largura)
{
    QString t = Texto;
    // The two-character break goes first: replacing the lone \r before it would turn one \r\n into
    // two line breaks.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    QStringList linhas;
    for (const QString& l : t.split(u'\n')) {
        // An empty line has to be added here, since the loop below adds nothing for it and the
        // blank line would vanish. A width below 1 would keep that loop from advancing, so the
        // line passes whole.
        if (l.isEmpty() || Largura < 1) {
            linhas << l;
            continue;
        }
        for (qsizetype i = 0; i < l.size(); i += Largura)
            linhas << l.mid(i, Largura);
    }
    return linhas;
}

// ---- tax rates

void TZIVoECFNCR::CarregaAliquotas()
{
    TZIVoECFClass::CarregaAliquotas();
    Comando("160", {QStringLiteral("1")});
    const int n = Trim(Campo(1)).toInt();
    for (int i = 1; i <= n; ++i) {
        const QString indice = ZerosEsquerda(i, 2);
        Comando("161", {QStringLiteral("1"), indice});
        // The field carries the rate in hundredths, so "1800" becomes 18.00. It is kept in a
        // variable because the reply to command 72 replaces these fields.
        const double aliquota = ArredondaDecimais(Decimal(Campo(1)) / 100.0, 2, raMeioAcima);
        Comando("72", {QStringLiteral("1"), Numero(aliquota)});
        TZIVoECFAliquota* aliq = fpAliquotas->New();
        aliq->SetIndice(indice);
        aliq->SetTipo(u'T');
        aliq->SetAliquota(aliquota);
        aliq->SetTotal(Decimal(Campo(2)));
    }
}

// CarregaAliquotas already fetches the total of each rate along with it, so refreshing the totals
// means reading the whole table again.
void TZIVoECFNCR::LerTotaisAliquota() { CarregaAliquotas(); }

void TZIVoECFNCR::ProgramaAliquota(double Aliquota, QChar Tipo, const QString&)
{
    // "1" goes with type T in either letter case, "0" with any other type. No index is sent, so
    // the table is read again to learn where the printer put the rate.
    Comando("100", {Tipo.toUpper() == u'T' ? QStringLiteral("1") : QStringLiteral("0"), Numero(Aliquota)});
    CarregaAliquotas();
}

// ---- payment methods

void TZIVoECFNCR::CarregaFormasPagamento()
{
    TZIVoECFClass::CarregaFormasPagamento();
    // Command 167 gives the count, 168 is sent once, then each 169 hands over an index and 166 its
    // details. A reply replaces the fields of the one before, so count and index are copied before
    // the next command.
    try {
        Comando("167");
        const int n = Trim(Campo(1)).toInt();
        Comando("168");
        for (int i = 0; i < n; ++i) {
            Comando("169");
            const QString indice = Trim(Campo(1));
            Comando("166", {indice});
            TZIVoECFFormaPagamento* fpg = fpFormasPagamento->New();
            fpg->SetIndice(indice);
            fpg->SetDescricao(Trim(Campo(2)));
            fpg->SetPermiteVinculado(Campo(1) == QLatin1String("1"));
        }
    } catch (...) {
        // A half-read table is dropped, because LerTotaisFormaPagamento takes a table that exists
        // as complete and would not load it again.
        fpFormasPagamento.reset();
        throw;
    }
}

void TZIVoECFNCR::LerTotaisFormaPagamento()
{
    if (!fpFormasPagamento)
        CarregaFormasPagamento();
    for (TZIVoECFFormaPagamento* fpg : *fpFormasPagamento) {
        Comando("74", {fpg->Indice()});
        fpg->SetTotal(Valor100(1));
    }
}

void TZIVoECFNCR::ProgramaFormaPagamento(QByteArray& Descricao, bool PermiteVinculado, const QString& Posicao)
{
    // An index is taken in either writing the printer and this driver use ("02", "2").
    auto usado = [this](int i) { return AchaFPGIndice(ZerosEsquerda(i, 2)) || AchaFPGIndice(QString::number(i)); };
    bool ok = false;
    int pos = Trim(Posicao).toInt(&ok);
    // A position from 1 to 20 is used as given, without asking whether it is taken. Anything else,
    // such as "", "0" or "25", starts a search for the first free one from 2 on, so position 1 is
    // reached on request only.
    if (!ok || pos < 1 || pos > 20) {
        pos = 0;
        for (int i = 2; i <= 20 && pos == 0; ++i)
            if (!usado(i))
                pos = i;
    }
    if (pos == 0)
        throw EZIVoECFErro(QStringLiteral("Não há espaço para programar novas Formas de Pagamento"));
    const QString descricao = DecodificarPaginaDeCodigoECF(Descricao).left(15);
    Comando("109", {QString::number(pos), PermiteVinculado ? QStringLiteral("1") : QStringLiteral("0"), descricao});
    // With no table loaded there is nothing to keep in step: a later load reads the new entry from
    // the printer.
    if (fpFormasPagamento) {
        TZIVoECFFormaPagamento* fpg = fpFormasPagamento->New();
        fpg->SetIndice(QString::number(pos));
        fpg->SetDescricao(descricao);
        fpg->SetPermiteVinculado(PermiteVinculado);
    }
}

// ---- non-fiscal receipt kinds

void TZIVoECFNCR::CarregaComprovantesNaoFiscais()
{
    TZIVoECFClass::CarregaComprovantesNaoFiscais();
    try {
        Comando("163");
        const int n = Trim(Campo(1)).toInt();
        Comando("164");
        for (int i = 0; i < n; ++i) {
            Comando("165");
            const QString indice = Trim(Campo(1));
            Comando("162", {indice});
            auto* cnf = new TZIVoECFComprovanteNaoFiscal;
            cnf->SetIndice(indice);
            cnf->SetDescricao(Trim(Campo(1)));
            fpComprovantesNaoFiscais->Add(cnf);
        }
    } catch (...) {
        fpComprovantesNaoFiscais.reset();
        throw;
    }
}

void TZIVoECFNCR::LerTotaisComprovanteNaoFiscal()
{
    if (!fpComprovantesNaoFiscais)
        CarregaComprovantesNaoFiscais();
    for (TZIVoECFComprovanteNaoFiscal* cnf : *fpComprovantesNaoFiscais) {
        Comando("76", {cnf->Indice()});
        cnf->SetContador(Trim(Campo(1)).toInt());
        cnf->SetTotal(Valor100(2));
    }
}

void TZIVoECFNCR::ProgramaComprovanteNaoFiscal(QByteArray& Descricao, const QString&, const QString&)
{
    // Looks for the first number from 1 to 20 that the table knows neither as "1" nor as "01"; 0
    // is left when none is free.
    int pos = 0;
    for (int i = 1; i <= 20 && pos == 0; ++i)
        if (!AchaCNFIndice(QString::number(i)) && !AchaCNFIndice(ZerosEsquerda(i, 2)))
            pos = i;
    if (pos == 0)
        throw EZIVoECFErro(QStringLiteral("Não há espaço para programar novas Formas de Pagamento"));
    Comando("104", {QString::number(pos), DecodificarPaginaDeCodigoECF(Descricao)});
    CarregaComprovantesNaoFiscais();
}

// ---- the fiscal coupon

void TZIVoECFNCR::AbreCupom() { Comando("21", {QStringLiteral("4")}); }

void TZIVoECFNCR::VendeItem(const QString& Codigo, const QString& Descricao, const QString& AliquotaECF, double Qtd,
                            double ValorUnitario, double ValorDescontoAcrescimo, const QString& Unidade,
                            const QString& TipoDescontoAcrescimo, const QString& DescontoAcrescimo, int)
{
    // Quantity x price in cents, brought to nine decimals, then cut to whole cents.
    const double centavos = std::trunc(ArredondaDecimais(Qtd * ValorUnitario * 100, 9, raMeioAcima));
    const double total = centavos / 100.0;

    QString tipo, aliquota = QStringLiteral("0,00");
    bool numero = false;
    // A numeric code is a position in the rate table counted from 1, so "3" means Objects(2). The
    // printer gets the rate itself with type "1"; other codes go by type, with the rate left at
    // 0,00.
    const int n = Trim(AliquotaECF).toInt(&numero);
    if (numero) {
        TZIVoECFAliquotas* lista = Aliquotas();
        if (!lista || n < 1 || n > lista->Count())
            throw EZIVoECFCMDInvalido(QStringLiteral("Aliquota não encontrada: ") + AliquotaECF);
        tipo = QStringLiteral("1");
        aliquota = FormatFloat(QStringLiteral("###,##0.00"), lista->Objects(n - 1)->Aliquota());
    } else if (AliquotaECF.startsWith(u'F'))
        tipo = QStringLiteral("3");
    else if (AliquotaECF.startsWith(u'N'))
        tipo = QStringLiteral("4");
    else
        tipo = QStringLiteral("2");

    // The packet's length byte holds 255: a long description is shortened until it fits.
    QString descricao = DecodificarPaginaDeCodigoECF(Descricao.toLatin1()).left(233);
    auto parametros = [&] {
        return QStringList{Codigo.left(14), descricao,    Numero(Qtd), Unidade.left(3), Numero(ValorUnitario),
                           Numero(total),   tipo,         aliquota};
    };
    for (;;) {
        // This command is built to be measured and is not sent. A block of 262 bytes is 7 over, so
        // 7 characters go and the block is measured again, until it fits or no description is
        // left.
        TZIVoECFNCRComando prova;
        for (const QString& p : parametros())
            prova.AddParam(p);
        const qsizetype excesso = prova.BlocoParametros().size() - 255;
        if (excesso <= 0 || descricao.isEmpty())
            break;
        descricao.chop(std::min<qsizetype>(excesso, descricao.size()));
    }
    Comando("30", parametros());

    // The adjustment follows the sale as a command of its own. A percentage is turned into money
    // here, from the item's total already cut to cents: 10% of 50.00 sends 5.00. Zero or a
    // negative value sends nothing.
    if (ValorDescontoAcrescimo > 0) {
        const double valor = TipoDescontoAcrescimo == QLatin1String("%")
                                 ? ArredondaDecimais(total * ValorDescontoAcrescimo / 100, 2, raMeioPar)
                                 : ValorDescontoAcrescimo;
        Comando(DescontoAcrescimo == QLatin1String("D") ? "31" : "33", {QStringLiteral("0"), Numero(valor)});
    }
}

void TZIVoECFNCR::SubtotalizaCupom(double DescontoAcrescimo, const QByteArray&)
{
    // The sign picks the command and the amount goes without it: -5.00 sends 38 with 5.00, +5.00
    // sends 40. Zero goes straight to command 36.
    if (DescontoAcrescimo < 0)
        Comando("38", {Numero(std::fabs(DescontoAcrescimo))});
    else if (DescontoAcrescimo > 0)
        Comando("40", {Numero(DescontoAcrescimo)});
    Comando("36");
}

void TZIVoECFNCR::EfetuaPagamento(const QString& CodFormaPagto, double Valor, const QByteArray& Observacao, bool, int)
{
    Comando("42", {CodFormaPagto, QStringLiteral("1"), Numero(Valor), DecodificarPaginaDeCodigoECF(Observacao)});
}

void TZIVoECFNCR::FechaCupom(const QByteArray& Observacao, int)
{
    TZIVoECFConsumidor* consumidor = Consumidor();
    // The customer's data goes before command 22 closes the document. The address is spread over
    // fields of 40 and 39 characters, and what exceeds 79 is dropped.
    if (!consumidor->Enviado()) {
        const QString endereco = consumidor->Endereco();
        Comando("207", {consumidor->Documento().left(20), consumidor->Nome().left(30), endereco.mid(0, 40),
                        endereco.mid(40, 39)});
        // Marked after the command, so that one that throws leaves the data to be sent at the next
        // attempt.
        consumidor->SetEnviado(true);
    }
    const QString obs = DecodificarPaginaDeCodigoECF(Observacao);
    // Blank text sends no message. Otherwise two lines of 42 columns at most are sent: of a single
    // line of 100 characters the last 16 are dropped.
    if (!Trim(obs).isEmpty())
        Comando("233", QuebraTexto(obs, 42).mid(0, 2));
    Comando("22");
}

// Walks the payment entries and returns the first field of the one that fits, or an empty string.
// With a code, the entry's fourth field must equal it; without one, its third field must be "2".
// The two searches also take their count from different fields of command 224.
QString TZIVoECFNCR::LocalizaPagamento(const QString& CodFormaPagto)
{
    const QString codigo = Trim(CodFormaPagto);
    Comando("224");
    const int n = Trim(Campo(codigo.isEmpty() ? 1 : 3)).toInt();
    for (int i = 1; i <= n; ++i) {
        Comando("225", {QString::number(i)});
        const bool achou = codigo.isEmpty() ? Campo(3) == QLatin1String("2") : Trim(Campo(4)) == codigo;
        if (achou)
            return Campo(1);
    }
    return QString();
}

void TZIVoECFNCR::CancelaCupom(int)
{
    Comando("68");
    if (Campo(1) == QLatin1String("0"))
        throw EZIVoECFErro(QStringLiteral("Não existe documento para ser cancelado."));
    // An entry whose third field is "2" is dealt with first, by 211 and a closing 22; command 37
    // comes after it.
    const QString entrada = LocalizaPagamento(QString());
    if (!entrada.isEmpty()) {
        Comando("211", {entrada, QStringLiteral("1"), QStringLiteral("0")});
        Comando("22");
    }
    Comando("37");
}

void TZIVoECFNCR::CancelaItemVendido(int NumItem) { Comando("35", {QString::number(NumItem)}); }

// ---- non-fiscal receipt

void TZIVoECFNCR::NaoFiscalCompleto(const QString& CodCNF, double Valor, const QString& CodFormaPagto,
                                    const QByteArray& Obs, int IndiceBMP)
{
    NaoFiscalIgnorandoSubtotalEPagamento(CodCNF, Valor, CodFormaPagto, Obs, IndiceBMP);
}

void TZIVoECFNCR::AbreNaoFiscal(const QString& CPF_CNPJ, const QString&, const QString&)
{
    // The number is kept in Consumidor here, and FechaCupom sends it at the closing if it is not
    // marked as sent. A blank one leaves the customer as it was.
    if (!Trim(CPF_CNPJ).isEmpty())
        Consumidor()->AtribuiConsumidor(CPF_CNPJ, QString(), QString());
    Comando("21", {QStringLiteral("07")});
}

void TZIVoECFNCR::RegistraItemNaoFiscal(const QString& CodCNF, double Valor, const QByteArray&)
{
    Comando("201", {CodCNF, QString(), Numero(Valor)});
}

void TZIVoECFNCR::SubtotalizaNaoFiscal(double DescontoAcrescimo, const QByteArray& MensagemRodape)
{
    SubtotalizaCupom(DescontoAcrescimo, MensagemRodape);
}

void TZIVoECFNCR::EfetuaPagamentoNaoFiscal(const QString& CodFormaPagto, double Valor, const QByteArray& Observacao,
                                           bool ImprimeVinculado)
{
    EfetuaPagamento(CodFormaPagto, Valor, Observacao, ImprimeVinculado, 0);
}

void TZIVoECFNCR::FechaNaoFiscal(const QByteArray& Observacao, int IndiceBMP) { FechaCupom(Observacao, IndiceBMP); }

void TZIVoECFNCR::CancelaNaoFiscal() { CancelaCupom(0); }

// ---- reports and readings

void TZIVoECFNCR::AbreGaveta() { Comando("206"); }

// The choice rests on fpEstado, the state last noted, not on a fresh query.
void TZIVoECFNCR::LeituraX() { Comando(fpEstado == estRequerX ? "18" : "19", {}, TempoInicioMsg() + 2); }

void TZIVoECFNCR::ReducaoZ(const QDateTime&)
{
    Comando("17", {QStringLiteral("0"), QStringLiteral("0")}, TempoInicioMsg() + 2);
}

void TZIVoECFNCR::AbreRelatorioGerencial(int) { Comando("28", {QStringLiteral("1")}); }

void TZIVoECFNCR::LinhaRelatorioGerencial(const QByteArray& Linha, int)
{
    for (const QString& l : QuebraTexto(DecodificarPaginaDeCodigoECF(Linha), Colunas()))
        Comando("204", {l});
}

void TZIVoECFNCR::AbreCupomVinculado(const QString&, const QString& CodFormaPagto, const QString&, double)
{
    // The entry is looked up first, so without a matching payment the method stops before command
    // 210 opens anything.
    const QString entrada = LocalizaPagamento(CodFormaPagto);
    if (entrada.isEmpty())
        throw EZIVoECFErro(QStringLiteral("Não registrado nenhum pagamento para comprovante vinculado."));
    Comando("210", {entrada, QStringLiteral("1"), QStringLiteral("0")});
}

void TZIVoECFNCR::LinhaCupomVinculado(const QByteArray& Linha) { LinhaRelatorioGerencial(Linha, 0); }

void TZIVoECFNCR::FechaRelatorio()
{
    try {
        FechaCupom(QByteArray(), 0);
    } catch (const Exception& e) {
        // An error that EmRepouso accepts is dropped and the call ends normally; any other is
        // thrown on.
        if (!EmRepouso(e))
            throw;
    }
}

void TZIVoECFNCR::PulaLinhas(int NumLinhas)
{
    Comando("205", {QString::number(NumLinhas == 0 ? LinhasEntreCupons() : NumLinhas)});
}

void TZIVoECFNCR::ImprimeCheque(const QString&, double Valor, const QString& Favorecido, const QString& Cidade,
                                const QDateTime&, const QString& Observacao)
{
    if (!fsImprimeCheque)
        ErroNaoImplementado(QStringLiteral("ImprimeCheque"));
    Comando("232", {Numero(Valor), Favorecido.left(40), Cidade.left(30), Observacao});
}

QByteArray TZIVoECFNCR::LeituraCMC7()
{
    if (!fsLeituraCMC7)
        return QByteArray();
    Comando("216", {QStringLiteral("0"), QString()});
    // The reply has no field layout: its whole data is the line read.
    const QByteArray r = fsNCRResposta->Resposta();
    // The length is two bytes, the low one first: 44 and 1 mean 44 + 256 = 300. A reply under 5
    // bytes counts as length 0 and gives an empty result.
    const int tamanho = r.size() >= 5 ? quint8(r.at(3)) + 256 * quint8(r.at(4)) : 0;
    return r.mid(5, tamanho);
}

void TZIVoECFNCR::MudaHorarioVerao() { MudaHorarioVerao(!HorarioVerao()); }

void TZIVoECFNCR::MudaHorarioVerao(bool EHorarioVerao)
{
    Comando("11", {EHorarioVerao ? QStringLiteral("1") : QStringLiteral("0")});
}

void TZIVoECFNCR::CorrigeEstadoErro(bool Reducao)
{
    TZIVoECFClass::CorrigeEstadoErro(Reducao);
    try {
        // A printer still not free gets command 20 and half a second to settle. Errors are
        // swallowed here, so a caller has to ask the state again to learn whether it worked.
        if (Estado() != estLivre) {
            Comando("20");
            Dorme(500);
        }
    } catch (const Exception&) {
    }
}

void TZIVoECFNCR::LeituraMemoriaFiscal(const QDateTime& DataInicial, const QDateTime& DataFinal, bool Simplificada)
{
    // 23 and 25 take dates, while the overload below uses 24 and 26 for Z numbers; the lower of
    // each pair is the simplified reading.
    Comando(Simplificada ? "23" : "25", {Data6(DataInicial), Data6(DataFinal)});
}

void TZIVoECFNCR::LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool Simplificada)
{
    Comando(Simplificada ? "24" : "26", {QString::number(ReducaoInicial), QString::number(ReducaoFinal)});
}
