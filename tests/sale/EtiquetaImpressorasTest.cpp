// A scale label that carries its total, sold on each printer family through its driver
// and the fake printer the driver tests use: the weight and the item's own adjustment
// the sale works out (ConfereCarga::ItemDaEtiqueta, as the sale screen asks it), then
// the item as the sale screen sends it (UECF::VendeItemNaImpressora). The families that
// refuse a surcharge on an item (Sweda, Mecaf, Urano, Schalter, Quattro) get the weight a
// step up less a discount; the others (Bematech here) take the surcharge. Every label is
// sold, charged its total, and the printer gets the item and its discount as sent.
#include "CaixaTeste.h"

#include "ConfereCarga.h"
#include "DispositivoFalso.h"
#include "DriversECF.h"
#include "UECF.h"
#include "VendaVO.h"

#include "BematechFalsa.h"
#include "MecafFalsa.h"
#include "QuattroFalsa.h"
#include "SchalterFalsa.h"
#include "SwedaFalsa.h"
#include "UranoFalsa.h"

#include <functional>

namespace {

// The labels: total, price a kilo, and the weight and discount on a printer without an
// item surcharge, as it cuts or rounds weight x price.
struct TEtiqueta {
    const char* Total;
    const char* Preco;
    double Quantidade;           // a printer that cuts
    double QuantidadeArredonda;  // a printer that rounds
    const char* Desconto;
};
const QList<TEtiqueta>& Etiquetas()
{
    static const QList<TEtiqueta> e = {
        // 3,003 kg is 9,99999: cut to 9,99 (3,004 kg is 10,00332, cut to 10,00), rounded to 10,00.
        {"10.00", "3.33", 3.004, 3.003, "0"},
        // 0,300 kg is 9,99; 0,301 kg is 10,0233: 10,02 less 0,02.
        {"10.00", "33.30", 0.301, 0.301, "0.02"},
        // 0,334 kg at 30,00 is 10,02: 0,01 off.
        {"10.01", "30", 0.334, 0.334, "0.01"},
    };
    return e;
}

class EtiquetaImpressoras : public TesteVenda {
protected:
    void TearDown() override
    {
        FDataModule->ZIVoECF->Desativar();
        TesteVenda::TearDown();
    }
    // The data module's printer switched to Modelo on the fake printer Falsa (its port
    // COM1), activated after Prepara set the fake's replies of the activation. Each label
    // then sold on it; Confere checks the commands of each label's item.
    template <class TFalsa>
    void VendeNa(TZIVoECFModelo Modelo, TFalsa& Falsa, const std::function<void()>& Prepara, bool SemAcrescimo,
                 const std::function<void(const TEtiqueta&, double, const QList<QByteArray>&)>& Confere = {})
    {
        SerialFalsa serial;
        PortaMapeada com1(QStringLiteral("COM1"), serial.Caminho());
        serial.Responde(Falsa.Respondedor());
        RegistraDriversECF();
        TZIVoECF& ecf = *FDataModule->ZIVoECF;
        ecf.Desativar();
        ecf.SetModelo(Modelo);
        ecf.SetPorta(QStringLiteral("COM1"));
        ecf.SetTimeOut(1);
        ecf.SetReTentar(false);
        ecf.SetOnMsgPoucoPapel([](QObject*) {});
        Prepara();
        ecf.Ativar();
        EXPECT_EQ(ecf.PermiteAcrescimoItem(), !SemAcrescimo);
        for (const TEtiqueta& e : Etiquetas()) {
            SCOPED_TRACE(std::string(e.Total) + " a " + e.Preco);
            const Currency total = Currency::FromString(e.Total), preco = Currency::FromString(e.Preco);
            const ConfereCarga::TItemEtiqueta item =
                ConfereCarga::ItemDaEtiqueta(total, preco, std::min(3, ecf.DecimaisQtd()), ecf.PermiteAcrescimoItem());
            // Charged the label's total, to the cent.
            EXPECT_EQ((item.Bruto - item.Desconto + item.Acrescimo).ToString(), total.ToString());
            if (SemAcrescimo) {
                EXPECT_DOUBLE_EQ(item.Quantidade, ecf.Arredonda() ? e.QuantidadeArredonda : e.Quantidade);
                EXPECT_EQ(item.Desconto, Currency::FromString(e.Desconto));
                EXPECT_EQ(item.Acrescimo, Currency());
            }
            TVendaDetalheVO v;
            v.GTIN = QStringLiteral("2000001");
            v.DescricaoPDV = QStringLiteral("QUEIJO PRATO");
            v.ECFICMS = QStringLiteral("FF");
            v.UnidadeProduto = QStringLiteral("KG");
            v.Quantidade = item.Quantidade;
            v.ValorUnitario = preco;
            v.Desconto = item.Desconto;
            v.Acrescimo = item.Acrescimo;
            Falsa.LimpaRecebido();
            EXPECT_NO_THROW(UECF::VendeItemNaImpressora(ecf, v));
            if (Confere)
                Confere(e, item.Quantidade, Falsa.Comandos());
        }
    }
};

// The adjustment's cents in Largura digits, as the drivers send an amount.
QByteArray Centavos(const char* Valor, int Largura)
{
    return QByteArray::number(Currency::FromString(Valor).ToDouble() * 100, 'f', 0).rightJustified(Largura, '0');
}

// Whether some command after the first (the item's) carries Campo; with no discount none
// is sent after the item.
void DescontoDepoisDoItem(const TEtiqueta& E, const QList<QByteArray>& Comandos, const QByteArray& Campo)
{
    ASSERT_FALSE(Comandos.isEmpty());
    const bool desconto = Currency::FromString(E.Desconto) > Currency();
    bool achou = false;
    for (int i = 1; i < Comandos.size(); ++i)
        achou = achou || Comandos[i].contains(Campo);
    EXPECT_EQ(achou, desconto) << QByteArray(Comandos.join('|')).toStdString();
}

TEST_P(EtiquetaImpressoras, Sweda)
{
    TSwedaFalsa falsa;
    VendeNa(
        ecfSweda, falsa,
        [&] {
            falsa.Responde("271", TSwedaFalsa::Texto(".+C0001", {{125, "C"}}));
            falsa.Responde("27G", TSwedaFalsa::Texto(".+C000G", {{28, "1.2"}}));
        },
        true,
        [](const TEtiqueta& E, double Q, const QList<QByteArray>& Comandos) {
            ASSERT_FALSE(Comandos.isEmpty());
            // "01" + code (13) + quantity in thousandths (7) + price in thousandths (9).
            EXPECT_TRUE(Comandos[0].startsWith("01" + QByteArray("2000001").leftJustified(13, ' ') +
                                               QByteArray::number(qRound(Q * 1000)).rightJustified(7, '0')))
                << Comandos[0].toStdString();
            // "02", the amount as typed (10) and in cents (12).
            DescontoDepoisDoItem(E, Comandos, Centavos(E.Desconto, 12));
        });
}

TEST_P(EtiquetaImpressoras, Mecaf)
{
    TMecafFalsa falsa;
    VendeNa(ecfMecaf, falsa, [&] { falsa.Registro(47, "120"); }, true,
            [](const TEtiqueta& E, double Q, const QList<QByteArray>& Comandos) {
                ASSERT_FALSE(Comandos.isEmpty());
                QByteArray item;
                for (const QByteArray& c : Comandos)
                    if (c.startsWith("11"))
                        item = c;
                // The discount rides on the item: "&" + the amount in hundredths (15); none
                // goes as a percentage of 0.
                EXPECT_TRUE(item.contains(Currency::FromString(E.Desconto) > Currency() ? "&" + Centavos(E.Desconto, 15)
                                                                                        : QByteArray("%0000")))
                    << item.toStdString();
                EXPECT_TRUE(item.contains(QByteArray::number(qRound(Q * 1000)).rightJustified(7, '0')))
                    << item.toStdString();
            });
}

TEST_P(EtiquetaImpressoras, Urano)
{
    TUranoFalsa falsa;
    VendeNa(ecfUrano, falsa, [&] { falsa.Registro(97, "01.00.05"); }, true,
            [](const TEtiqueta& E, double Q, const QList<QByteArray>& Comandos) {
                ASSERT_FALSE(Comandos.isEmpty());
                // A fractional quantity as 3 digits, a comma and 3 decimals.
                const QByteArray q = QByteArray::number(qRound(Q * 1000)).rightJustified(7, '0');
                EXPECT_TRUE(Comandos[0].contains(q.mid(1, 3) + "," + q.mid(4))) << Comandos[0].toStdString();
                DescontoDepoisDoItem(E, Comandos, "030Desconto Aplicado" + QByteArray(9, ' ') + Centavos(E.Desconto, 9));
            });
}

TEST_P(EtiquetaImpressoras, Schalter)
{
    TSchalterFalsa falsa;
    VendeNa(
        ecfSchalter, falsa,
        [&] {
            falsa.Dados("\xE4", 31, "4.00");
            falsa.Dados("\xE4", 36, "SC01234567");
        },
        true,
        [](const TEtiqueta& E, double Q, const QList<QByteArray>& Comandos) {
            ASSERT_FALSE(Comandos.isEmpty());
            // The discount: D3h 03h 20h 00h, 65 blanks, the cents (9).
            DescontoDepoisDoItem(E, Comandos, QByteArray("\xD3\x03\x20", 3) + QByteArray(1, '\0') + QByteArray(65, ' ') +
                                                  Centavos(E.Desconto, 9));
        });
}

TEST_P(EtiquetaImpressoras, Quattro)
{
    TQuattroFalsa falsa;
    VendeNa(ecfQuattro, falsa, [] {}, true, [](const TEtiqueta& E, double Q, const QList<QByteArray>& Comandos) {
        ASSERT_FALSE(Comandos.isEmpty());
        // "01" + code (13) + quantity in thousandths (7).
        EXPECT_TRUE(Comandos[0].contains(QByteArray("2000001").leftJustified(13, ' ') +
                                         QByteArray::number(qRound(Q * 1000)).rightJustified(7, '0')))
            << Comandos[0].toStdString();
        DescontoDepoisDoItem(E, Comandos, "02" + QByteArray(10, ' ') + Centavos(E.Desconto, 12));
    });
}

// A family that takes a surcharge on the item: the label's cent goes that way, the weight
// as the label gives it.
TEST_P(EtiquetaImpressoras, BematechComAcrescimo)
{
    TBematechFalsa falsa;
    VendeNa(ecfBematech, falsa, [&] { falsa.RegistroBCD(41, "010100"); }, false);
}

INSTANTIATE_TEST_SUITE_P(Firebird, EtiquetaImpressoras, ::testing::Values(BancoDados::bdFirebird));

}  // namespace
