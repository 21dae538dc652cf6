// The fuel controller's charging of a fueling (what the printer gets so that the coupon
// charges what the pump showed), the fuelings set aside, the claims of the tills, and
// the fuelings a cancelled coupon gives back.
#include "AbastecimentoController.h"

#include "AbastecimentoInterno.h"
#include "ConfiguracaoVO.h"
#include "ConsultaBanco.h"
#include "Formatacao.h"
#include "Globais.h"
#include "ImpressoraController.h"
#include "ImpressoraVO.h"
#include "UDataModule.h"
#include "ZIVoECF.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using ConsultaBanco::Moeda;
using ConsultaBanco::Numero;
using namespace AbastecimentoInterno;

namespace CobrancaAbastecimento {

const QString cEmVenda = QStringLiteral("Em Venda");
const QString cRecusado = QStringLiteral("Recusado");
constexpr int kMotivoMaximo = 100;  // MOTIVO_RECUSA

// 10 to the power N.
qint64 Potencia10(int N)
{
    qint64 p = 1;
    while (N-- > 0)
        p *= 10;
    return p;
}

// Numerador / Divisor (Divisor > 0) rounded to a whole number by Regra, or cut.
qint64 Divide(qint64 Numerador, qint64 Divisor, bool Trunca, TRegraArredondamento Regra)
{
    const bool negativo = Numerador < 0;
    const qint64 n = negativo ? -Numerador : Numerador;
    qint64 q = n / Divisor;
    const qint64 r = n % Divisor;
    if (!Trunca) {
        if (2 * r > Divisor)
            ++q;
        else if (2 * r == Divisor && (Regra == raMeioAcima || q % 2 != 0))
            ++q;
    }
    return negativo ? -q : q;
}

// The litres as thousandths, from the volume's exact decimals (DECIMAL(18,3)).
qint64 Milesimos(double Volume) { return std::llround(Volume * 1000.0); }

// The price as the printer takes it, in ten-thousandths: rounded to its decimals.
qint64 PrecoDaImpressora(Currency Preco, const TRegraTotalItem& Regra)
{
    return ArredondaDecimais(Preco, std::clamp(Regra.DecimaisPreco, 0, 4), raMeioPar).Raw();
}

// The printer's total in cents of Qtd thousandths of a litre at Preco ten-thousandths.
qint64 CentavosDoItem(qint64 Qtd, qint64 Preco, const TRegraTotalItem& Regra)
{
    // Thousandths times ten-thousandths: units of 10^-7; a cent is 10^5 of them.
    return Divide(Qtd * Preco, 100000, Regra.Trunca, Regra.Regra);
}

QString TextoLitros(qint64 Milesimos) { return FormatFloat(QStringLiteral("0.000"), double(Milesimos) / 1000.0); }
QString TextoDinheiro(Currency Valor) { return FormatCurr(QStringLiteral("#,##0.00"), Valor); }
QString TextoPreco(Currency Valor) { return FormatCurr(QStringLiteral("0.000"), Valor); }

// The printer serial of this till: its claims carry it.
QString SerieDoCaixa()
{
    const std::optional<TImpressoraVO> impressora = TImpressoraController::PegaImpressora(gConfiguracao.IdImpressora);
    return impressora ? impressora->Serie.trimmed() : QString();
}

// A fueling's figures from a row of: ID, ID_BICO, BICO.ID, PRODUTO.ID, VOLUME,
// VALOR_UNITARIO, PRECO_BICO, VALOR_TOTAL.
TAbastecimentoLido LeLido(const QSqlQuery& Q)
{
    TAbastecimentoLido a;
    a.Id = Q.value(0).toInt();
    a.IdBico = Q.value(1).toInt();
    a.BicoCadastrado = !Q.value(2).isNull();
    a.IdProduto = Q.value(3).isNull() ? 0 : Q.value(3).toInt();
    a.Volume = Numero(Q.value(4));
    a.PrecoBomba = Moeda(Q.value(5));
    a.PrecoBico = Moeda(Q.value(6));
    a.Valor = Moeda(Q.value(7));
    return a;
}

const QString cLeitura = QStringLiteral(
    "select A.ID, A.ID_BICO, B.ID, P.ID, A.VOLUME, A.VALOR_UNITARIO, B.PRECO_BICO, A.VALOR_TOTAL, "
    "A.SELECAO_ABASTECIMENTO, A.MOTIVO_RECUSA from ABASTECIMENTO A left join BICO B on B.ID = A.ID_BICO "
    "left join TANQUE T on T.ID = B.ID_TANQUE left join PRODUTO P on P.ID = T.ID_PRODUTO ");

// Stores Motivo on pending fueling Id ("Recusado"), or, with none, takes a set-aside
// fueling back to pending.
void GravaMotivo(int Id, const QString& Motivo)
{
    if (Motivo.isEmpty())
        Consulta(QStringLiteral("update ABASTECIMENTO set SELECAO_ABASTECIMENTO = 'Aguardando', MOTIVO_RECUSA = null, "
                                "HASH_INCREMENTO = -1 where ID = ? and STATUS = 0 and SELECAO_ABASTECIMENTO = ?"),
                 {Id, cRecusado});
    else
        Consulta(QStringLiteral("update ABASTECIMENTO set SELECAO_ABASTECIMENTO = ?, MOTIVO_RECUSA = ?, "
                                "HASH_INCREMENTO = -1 where ID = ? and STATUS = 0"),
                 {cRecusado, Motivo.left(kMotivoMaximo), Id});
}

}  // namespace CobrancaAbastecimento

using namespace CobrancaAbastecimento;

Currency TAbastecimentoController::TotalDoItem(double Quantidade, Currency Preco, const TRegraTotalItem& Regra)
{
    const qint64 passo = Potencia10(3 - std::clamp(Regra.DecimaisQtd, 0, 3));
    const qint64 qtd = Divide(Milesimos(Quantidade), passo, false, raMeioPar) * passo;
    return Currency::FromRaw(CentavosDoItem(qtd, PrecoDaImpressora(Preco, Regra), Regra) * 100);
}

TCobrancaAbastecimento TAbastecimentoController::Cobranca(const TAbastecimentoLido& A, const TRegraTotalItem& Regra)
{
    TCobrancaAbastecimento c;
    c.Id = A.Id;
    c.IdProduto = A.IdProduto;
    c.Valor = A.Valor;
    c.Preco = A.PrecoBomba > Currency() ? A.PrecoBomba : A.PrecoBico;
    c.Quantidade = A.Volume;
    const qint64 volume = Milesimos(A.Volume);
    if (!A.BicoCadastrado) {
        c.Motivo = A.IdBico == 0 ? QStringLiteral("Abastecimento sem bico")
                                 : QStringLiteral("Bico %1 não cadastrado").arg(A.IdBico);
        return c;
    }
    if (A.IdProduto == 0) {
        c.Motivo = QStringLiteral("Bico %1 sem tanque ou combustível cadastrado").arg(A.IdBico);
        return c;
    }
    if (volume <= 0) {
        c.Motivo = QStringLiteral("Volume inválido: %1 L").arg(TextoLitros(volume));
        return c;
    }
    if (volume > 9999000) {
        c.Motivo = QStringLiteral("Volume acima de 9999 L: %1 L").arg(TextoLitros(volume));
        return c;
    }
    if (A.Valor <= Currency()) {
        c.Motivo = QStringLiteral("Valor inválido: %1").arg(TextoDinheiro(A.Valor));
        return c;
    }
    const qint64 preco = PrecoDaImpressora(c.Preco, Regra);
    // (Up to 99.999,999 a litre: the products below stay within 64 bits.)
    if (preco <= 0 || preco >= 1000000000) {
        c.Motivo = QStringLiteral("Preço por litro inválido: %1").arg(TextoPreco(c.Preco));
        return c;
    }
    // Within the rounding of a cent: volume x price (units of 10^-7) less than a cent
    // (10^5) away from the value.
    const qint64 produto = volume * preco;
    const qint64 valor = A.Valor.Raw() * 1000;
    if (std::llabs(produto - valor) >= 100000 || A.Valor.Raw() % 100 != 0) {
        c.Motivo = QStringLiteral("Valor %1 não confere com %2 L x %3 = %4")
                       .arg(TextoDinheiro(A.Valor), TextoLitros(volume), TextoPreco(Currency::FromRaw(preco)),
                            TextoDinheiro(Currency::FromRaw(CentavosDoItem(volume, preco, Regra) * 100)));
        return c;
    }
    // The pump's litres at its price, in the printer's steps (the litres themselves with
    // three decimals); the cent by which the printer's rounding or cut of the item misses
    // the pump's value is the item's own surcharge or discount.
    const qint64 passo = Potencia10(3 - std::clamp(Regra.DecimaisQtd, 0, 3));
    const qint64 quantidade = Divide(volume, passo, false, raMeioPar) * passo;
    const Currency impressora = Currency::FromRaw(CentavosDoItem(quantidade, preco, Regra) * 100);
    c.Quantidade = double(quantidade) / 1000.0;
    c.Preco = Currency::FromRaw(preco);
    if (impressora < A.Valor)
        c.Acrescimo = A.Valor - impressora;
    else
        c.Desconto = impressora - A.Valor;
    return c;
}

TRegraTotalItem TAbastecimentoController::RegraDaImpressora()
{
    TRegraTotalItem r;
    if (!FDataModule)
        return r;
    TZIVoECF& ecf = *FDataModule->ZIVoECF;
    r.DecimaisQtd = ecf.DecimaisQtd();
    r.DecimaisPreco = ecf.DecimaisPreco();
    bool arredonda = ecf.ArredondaItemMFD();
    try {
        arredonda = arredonda || ecf.Arredonda();
    } catch (const std::exception& e) {
        qCWarning(lcAbastecimentoVenda) << "regra de arredondamento da impressora:" << e.what();
    }
    // A printer that cuts, with the quantity adjusted by the component, charges the
    // rounded total (an exact half up).
    r.Trunca = !arredonda && !ecf.ArredondaPorQtd();
    r.Regra = arredonda ? raABNT : raMeioAcima;
    return r;
}

QList<TCobrancaAbastecimento> TAbastecimentoController::SeparaRecusados()
{
    const TRegraTotalItem regra = RegraDaImpressora();
    QList<TCobrancaAbastecimento> cobrancas;
    QList<std::pair<int, QString>> mudados;
    {
        QSqlQuery q = Consulta(cLeitura + QStringLiteral("where A.STATUS = 0 order by A.ID"));
        while (q.next()) {
            const TCobrancaAbastecimento c = Cobranca(LeLido(q), regra);
            const bool recusado = q.value(8).toString() == cRecusado;
            const QString gravado = q.value(9).toString();
            if (c.Motivo.isEmpty() ? recusado : (!recusado || gravado != c.Motivo.left(kMotivoMaximo)))
                mudados.append({c.Id, c.Motivo});
            cobrancas << c;
        }
    }
    for (const auto& [id, motivo] : mudados) {
        if (motivo.isEmpty())
            qCInfo(lcAbastecimentoVenda) << "abastecimento" << id << "pendente outra vez";
        else
            qCWarning(lcAbastecimentoVenda).noquote() << "abastecimento" << id << "posto de lado:" << motivo;
        GravaMotivo(id, motivo);
    }
    return cobrancas;
}

void TAbastecimentoController::PoeDeLado(int Id, const QString& Motivo)
{
    qCWarning(lcAbastecimentoVenda).noquote() << "abastecimento" << Id << "posto de lado:" << Motivo;
    GravaMotivo(Id, Motivo.isEmpty() ? QStringLiteral("Recusado") : Motivo);
}

bool TAbastecimentoController::ReservaAbastecimento(int Id, QString* Recusa)
{
    const QString serie = SerieDoCaixa();
    Consulta(QStringLiteral("update ABASTECIMENTO set STATUS = 1, SELECAO_ABASTECIMENTO = ?, ECF_SERIE = ?, COO = null, "
                            "DATA_ECF = null, HORA_ECF = null, MOTIVO_RECUSA = null, HASH_INCREMENTO = -1 "
                            "where ID = ? and STATUS = 0"),
             {cEmVenda, serie, Id});
    // The row as it stands says who holds it (an engine may not count a row it changed).
    QSqlQuery q = Consulta(QStringLiteral("select STATUS, SELECAO_ABASTECIMENTO, ECF_SERIE from ABASTECIMENTO "
                                          "where ID = ?"),
                           {Id});
    if (!(q.next() && q.value(0).toInt() == 1 && q.value(1).toString() == cEmVenda &&
          q.value(2).toString().trimmed() == serie))
        return false;
    q.finish();
    // The station's other tills: the claim in the back office they share.
    const QString recusa = ReservaNoPosto(Id);
    if (recusa.isEmpty())
        return true;
    if (Recusa)
        *Recusa = recusa;
    DevolveReserva(Id);
    return false;
}

void TAbastecimentoController::DevolveReserva(int Id)
{
    Consulta(QStringLiteral("update ABASTECIMENTO set STATUS = 0, SELECAO_ABASTECIMENTO = 'Aguardando', ECF_SERIE = null, "
                            "HASH_INCREMENTO = -1 where ID = ? and STATUS = 1 and SELECAO_ABASTECIMENTO = ? and "
                            "coalesce(ECF_SERIE, '') = ?"),
             {Id, cEmVenda, SerieDoCaixa()});
    // A fueling this till sold keeps its claim: given back, another till would sell it
    // again (a stop's settle books the coupon it finds closed before it gives back).
    QSqlQuery q = Consulta(QStringLiteral("select STATUS from ABASTECIMENTO where ID = ?"), {Id});
    if (q.next() && q.value(0).toInt() != 0)
        return;
    q.finish();
    LiberaNoPosto(Id);
}

bool TAbastecimentoController::ReservadoParaEsteCaixa(int Id)
{
    QSqlQuery q = Consulta(QStringLiteral("select STATUS, SELECAO_ABASTECIMENTO, ECF_SERIE from ABASTECIMENTO where ID = ?"),
                           {Id});
    if (!q.next())
        return false;
    const int status = q.value(0).toInt();
    return status == 0 ||
           (status == 1 && q.value(1).toString() == cEmVenda && q.value(2).toString().trimmed() == SerieDoCaixa());
}

namespace CobrancaAbastecimento {

// The fuelings sold on coupon Coo of printer Serie of a sale of Dia: the coupon's data
// are the printer's at the item or the payment, the same fiscal day give or take one (a
// COO repeats only after a million coupons, or on another printer: a fueling of another
// printer's coupon is never this one's; one stored without its printer's serial, or a
// coupon whose serial is unknown, is matched by its COO and day).
QList<int> AbastecimentosDoCupom(int Coo, const QDate& Dia, const QString& Serie)
{
    const QString serie = Serie.trimmed();
    QVariantList valores{Coo, Dia.addDays(-1), Dia.addDays(1)};
    if (!serie.isEmpty())
        valores << serie;
    QSqlQuery q = Consulta(QStringLiteral("select ID from ABASTECIMENTO where STATUS = 1 and SELECAO_ABASTECIMENTO = "
                                          "'Cupom Emitido' and COO = ? and DATA_ECF between ? and ?%1 order by ID")
                               .arg(serie.isEmpty() ? QString()
                                                    : QStringLiteral(" and coalesce(trim(ECF_SERIE), '') in ('', ?)")),
                           valores);
    QList<int> ids;
    while (q.next())
        ids << q.value(0).toInt();
    return ids;
}

// The bookings of sold fueling Id undone and the fueling pending again, when it is
// still sold: its tank's stock and day row, its nozzle's day row and period volume.
// Porque goes to the log.
bool DevolveAbastecimento(int Id, const char* Porque = "o seu cupom foi cancelado")
{
    QSqlQuery q = Consulta(QStringLiteral("select A.ID_BICO, A.VOLUME, A.ENCERRANTE_INICIAL, A.ENCERRANTE_FINAL, "
                                          "A.DATA_ABASTECIMENTO, A.STRING_ABASTECIMENTO, B.ID_TANQUE, B.NUMERO_BICO "
                                          "from ABASTECIMENTO A left join BICO B on B.ID = A.ID_BICO where A.ID = ? "
                                          "and A.STATUS = 1 and A.SELECAO_ABASTECIMENTO = 'Cupom Emitido'"),
                           {Id});
    if (!q.next())
        return false;
    const QVariant bico = q.value(0);
    const double volume = Numero(q.value(1));
    const bool perda = q.value(5).toString().trimmed() == QLatin1String("Perda");
    // The nozzle's period got the totaliser's movement (a loss: its volume).
    const double volumeBico = perda ? volume : Litros(Numero(q.value(3)) - Numero(q.value(2)));
    const QVariant dia = q.value(4);
    const QVariant tanque = q.value(6);
    const QVariant numeroBico = q.value(7);
    q.finish();
    Consulta(QStringLiteral("update ABASTECIMENTO set STATUS = 0, SELECAO_ABASTECIMENTO = 'Aguardando', COO = null, "
                            "HORA_ECF = null, DATA_ECF = null, ECF_SERIE = null, HASH_INCREMENTO = -1 where ID = ?"),
             {Id});
    Consulta(QStringLiteral("update TANQUE set ESTOQUE = COALESCE(ESTOQUE, 0) + ? where ID = ?"), {volume, tanque});
    // ESTOQUE_FINAL first: MySQL would otherwise read the new VOLUME_SAIDA.
    Consulta(QStringLiteral("update MOVIMENTO_TANQUE set ESTOQUE_FINAL = COALESCE(ESTOQUE_FINAL, 0) + ?, "
                            "VOLUME_SAIDA = COALESCE(VOLUME_SAIDA, 0) - ? where ID = (select min(ID) from "
                            "MOVIMENTO_TANQUE where ID_TANQUE = ? and DATA_MOVIMENTO = ?)"),
             {volume, volume, tanque, dia});
    Consulta(QStringLiteral("update MOVIMENTO_BICO set VOLUME_VENDAS = COALESCE(VOLUME_VENDAS, 0) - ? where ID = "
                            "(select min(ID) from MOVIMENTO_BICO where ID_BICO = ? and DATA_MOVIMENTO = ?)"),
             {volume, bico, dia});
    Consulta(QStringLiteral("update BICO set VOLUME_VENDAS = COALESCE(VOLUME_VENDAS, 0) - ? where NUMERO_BICO = ?"),
             {volumeBico, numeroBico});
    // Any till of the station may sell it again.
    LiberaNoPosto(Id);
    qCInfo(lcAbastecimentoVenda).nospace() << "abastecimento " << Id << " devolvido: " << Porque;
    return true;
}

}  // namespace CobrancaAbastecimento

int TAbastecimentoController::DevolveAbastecimentosDaVenda(int IdVenda)
{
    QSqlQuery q =
        Consulta(QStringLiteral("select COO, DATA_VENDA, SERIE_ECF from ECF_VENDA_CABECALHO where ID = ?"), {IdVenda});
    if (!q.next() || q.value(0).isNull())
        return 0;
    const int coo = q.value(0).toInt();
    const QDate dia = q.value(1).toDate();
    const QString serie = q.value(2).toString();
    q.finish();
    int devolvidos = 0;
    for (int id : AbastecimentosDoCupom(coo, dia, serie))
        devolvidos += DevolveAbastecimento(id) ? 1 : 0;
    return devolvidos;
}

int TAbastecimentoController::DevolveAbastecimentoDoItem(int IdItem)
{
    // The cancelled item's product and total, and its sale's coupon.
    QSqlQuery q = Consulta(QStringLiteral("select D.ID_ECF_PRODUTO, D.VALOR_TOTAL, C.ID, C.COO, C.DATA_VENDA, C.SERIE_ECF from "
                                          "ECF_VENDA_DETALHE D join ECF_VENDA_CABECALHO C on C.ID = "
                                          "D.ID_ECF_VENDA_CABECALHO where D.ID = ? and D.CANCELADO = 'S'"),
                           {IdItem});
    if (!q.next() || q.value(0).isNull() || q.value(3).isNull())
        return 0;
    const int produto = q.value(0).toInt();
    const Currency total = Moeda(q.value(1));
    const int venda = q.value(2).toInt();
    const int coo = q.value(3).toInt();
    const QDate dia = q.value(4).toDate();
    const QString serie = q.value(5).toString();
    q.finish();
    // The coupon's fuelings of that product, latest first, with their values.
    QList<std::pair<int, Currency>> vendidos;
    for (int id : AbastecimentosDoCupom(coo, dia, serie)) {
        QSqlQuery a = Consulta(QStringLiteral("select A.VALOR_TOTAL from ABASTECIMENTO A join BICO B on B.ID = A.ID_BICO "
                                              "join TANQUE T on T.ID = B.ID_TANQUE where A.ID = ? and T.ID_PRODUTO = ?"),
                               {id, produto});
        if (a.next())
            vendidos.prepend({id, Moeda(a.value(0))});
    }
    // Each live item of the product still charges one of them: its value's first.
    QList<Currency> vivos;
    {
        QSqlQuery v = Consulta(QStringLiteral("select VALOR_TOTAL from ECF_VENDA_DETALHE where ID_ECF_VENDA_CABECALHO = ? "
                                              "and ID_ECF_PRODUTO = ? and CANCELADO = 'N'"),
                               {venda, produto});
        while (v.next())
            vivos << Moeda(v.value(0));
    }
    const qsizetype sobra = vendidos.size() - vivos.size();
    if (sobra <= 0)
        return 0;
    QList<std::pair<int, Currency>> livres = vendidos;
    for (const Currency& valor : vivos) {
        const auto par = std::find_if(livres.begin(), livres.end(), [&](const auto& f) { return f.second == valor; });
        if (par != livres.end())
            livres.erase(par);
    }
    // Given back: the one of the cancelled item's value, else the latest left uncharged.
    std::stable_partition(livres.begin(), livres.end(), [&](const auto& f) { return f.second == total; });
    int devolvidos = 0;
    for (qsizetype i = 0; i < livres.size() && devolvidos < sobra; ++i)
        devolvidos += DevolveAbastecimento(livres[i].first, "o seu item foi cancelado") ? 1 : 0;
    return devolvidos;
}

void TAbastecimentoController::DevolveAbastecimentosCancelados()
{
    // A coupon's sale cancelled, and no other sale of that coupon live.
    QList<int> vendas;
    {
        QSqlQuery q = Consulta(QStringLiteral(
            "select distinct C.ID from ECF_VENDA_CABECALHO C join ABASTECIMENTO A on A.COO = C.COO and A.STATUS = 1 "
            "and A.SELECAO_ABASTECIMENTO = 'Cupom Emitido' and coalesce(trim(A.ECF_SERIE), '') in ('', "
            "coalesce(trim(C.SERIE_ECF), '')) where C.STATUS_VENDA = 'C' and not exists (select 1 from "
            "ECF_VENDA_CABECALHO O where O.COO = C.COO and O.STATUS_VENDA <> 'C' and O.DATA_VENDA = C.DATA_VENDA "
            "and coalesce(trim(O.SERIE_ECF), '') = coalesce(trim(C.SERIE_ECF), '')) order by C.ID"));
        while (q.next())
            vendas << q.value(0).toInt();
    }
    for (int venda : vendas) {
        ConsultaBanco::TTransacao t(ConsultaBanco::Local());
        DevolveAbastecimentosDaVenda(venda);
        t.Confirma();
    }
}

void TAbastecimentoController::MudaCupomDosAbastecimentos(int IdVenda, int CooNovo)
{
    QSqlQuery q =
        Consulta(QStringLiteral("select COO, DATA_VENDA, SERIE_ECF from ECF_VENDA_CABECALHO where ID = ?"), {IdVenda});
    if (!q.next() || q.value(0).isNull() || q.value(0).toInt() == CooNovo)
        return;
    const int coo = q.value(0).toInt();
    const QDate dia = q.value(1).toDate();
    const QString serie = q.value(2).toString();
    q.finish();
    for (int id : AbastecimentosDoCupom(coo, dia, serie))
        Consulta(QStringLiteral("update ABASTECIMENTO set COO = ?, HASH_INCREMENTO = -1 where ID = ?"), {CooNovo, id});
}
