// The automatic coupon order file: another program drops "vc01.txt" into the program
// folder and the till prints the coupon it describes.
#include "PreVendaController.h"
#include "PreVendaLote.h"

#include "AliquotasController.h"
#include "BibliotecaBanco.h"
#include "CodePage.h"
#include "ConfiguracaoVO.h"
#include "ConsultaBanco.h"
#include "Exception.h"
#include "Formatacao.h"
#include "Globais.h"
#include "Textos.h"
#include "MovimentoController.h"
#include "MovimentoVO.h"
#include "ProdutoController.h"
#include "ProdutoVO.h"
#include "UDataModule.h"
#include "UECF.h"
#include "VendaController.h"
#include "ZIVoECF.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSqlQuery>

Q_LOGGING_CATEGORY(lcAuto, "pdv.cupomauto")

using namespace PreVendaLote;
using namespace Biblioteca;

namespace {

// The file of that name in Pasta, whatever the case of its name; empty when none.
QString Arquivo(const QString& Pasta, const QString& Nome)
{
    const QDir dir(Pasta);
    for (const QString& f : dir.entryList(QDir::Files))
        if (f.compare(Nome, Qt::CaseInsensitive) == 0)
            return dir.filePath(f);
    return QString();
}

// The field of a line at a 1-based column (fewer characters when the line is shorter).
QString Campo(const QString& Linha, int Inicio, int Tamanho) { return Linha.mid(Inicio - 1, Tamanho); }

// A field of thousandths as an amount; raises EConvertError when it is no number.
Currency Milesimos(const QString& Texto)
{
    bool ok = false;
    const qint64 n = Texto.trimmed().toLongLong(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(Texto.trimmed()));
    return Currency::FromRaw(n * 10);
}

// The same, or Padrao when the field is no number.
Currency MilesimosDef(const QString& Texto, Currency Padrao)
{
    try {
        return Milesimos(Texto);
    } catch (const EConvertError&) {
        return Padrao;
    }
}

// The order being read: one sale per VC line.
class TPedido {
public:
    void Linha(const QString& L)
    {
        const QString tag = L.left(2).toUpper();
        if (tag == u"VC")
            AbreVenda(L);
        else if (tag == u"VD")
            VendeItem(L);
        else if (tag == u"AC")
            A = MilesimosDef(Campo(L, 5, 17), Currency());
        else if (tag == u"DC")
            Subtotaliza(L);
        else if (tag.size() == 2 && tag[0] == u'P' && tag[1] >= u'1' && tag[1] <= u'5')
            Paga(L, tag[1].digitValue());
        else if (tag == u"PG")
            Fecha();
    }

private:
    TZIVoECF& ECF() { return *FDataModule->ZIVoECF; }

    void AbreVenda(const QString& L)
    {
        // Every order starts its amounts afresh.
        T = A = D = S = Currency();
        Federal = Estadual = Currency();
        n = 0;
        CodigoP1.clear();
        Subtotalizado = false;
        Venda = TVendaCabecalhoVO();
        Venda.ValorVenda = Milesimos(Campo(L, 3, 14));
        const QString documento = Campo(L, 17, 18).trimmed();
        if (!documento.isEmpty())
            Venda.CPFouCNPJCliente = documento;
        if (L.size() >= 35)
            Venda.NomeCliente = Campo(L, 35, 60).trimmed();
        // The printer check of every coupon, before its sale is stored.
        ConfereImpressoraDoCupom();
        ++Cupons;
        TZIVoECF& ecf = ECF();
        const QDateTime agora = ecf.DataHora();
        Venda.IdMovimento = gMovimento.Id;
        Venda.DataVenda = agora.toString(QStringLiteral("yyyy-MM-dd"));
        Venda.HoraVenda = agora.toString(QStringLiteral("hh:mm:ss"));
        Venda.StatusVenda = QStringLiteral("C");
        Venda.CFOP = gConfiguracao.CFOPECF;
        Venda.COO = NumeroDoECF(ecf.NumCupom()) + 1;
        Venda.CCF = NumeroDoECF(ecf.NumCCF()) + 1;
        if (!TVendaController::IniciaVenda(Venda))
            throw Exception(QStringLiteral("Não foi possível gravar a venda"));
        if (documento.isEmpty())
            ecf.AbreCupom();
        else
            ecf.AbreCupom(Venda.CPFouCNPJCliente, Venda.NomeCliente);
        Venda.COO = NumeroDoECF(ecf.NumCupom());
    }

    void VendeItem(const QString& L)
    {
        bool ok = false;
        int id = Campo(L, 3, 20).trimmed().toInt(&ok);
        if (!ok || !ExisteProduto(id))
            id = 1;
        const std::optional<TProdutoVO> produto = TProdutoController::ConsultaId(id);
        if (!produto || produto->Id == 0)
            throw Exception(QStringLiteral("Produto %1 não encontrado").arg(id));
        TVendaDetalheVO item;
        item.IdProduto = id;
        item.CFOP = produto->Cfop;
        item.IdVendaCabecalho = Venda.Id;
        item.DescricaoPDV = TrimRight(Campo(L, 60, 30));
        item.UnidadeProduto = produto->UnidadeProduto;
        item.CST = produto->Cst;
        item.ECFICMS = produto->ECFICMS;
        item.TaxaICMS = produto->AliquotaICMS;
        item.TotalizadorParcial = produto->TotalizadorParcial;
        item.Quantidade = Milesimos(Campo(L, 23, 9)).ToDouble();
        item.ValorUnitario = Milesimos(Campo(L, 32, 14));
        item.ValorTotal = Milesimos(Campo(L, 46, 14));
        item.GTIN = produto->GTIN.trimmed().isEmpty() ? QString::number(produto->Id) : produto->GTIN;
        item.Item = ++n;
        item.MovimentaEstoque = produto->IPPT == u"T" ? QStringLiteral("S") : QStringLiteral("N");
        if (!TVendaController::InserirItem(item))
            throw Exception(QStringLiteral("Não foi possível gravar o item da venda"));

        // What the printer gets: a known rate, at least one unit at a price.
        if (!TAliquotasController::LocalizaAliquota(item.ECFICMS))
            item.ECFICMS = QStringLiteral("FF");
        if (item.Quantidade <= 0)
            item.Quantidade = 1;
        if (item.ValorUnitario <= Currency())
            item.ValorUnitario = Currency::FromInt(1);
        try {
            Federal += Currency::FromDouble(ConsultaValorSQL("select IMPOSTO from PRODUTO where ID = ?", {id})) *
                       item.Quantidade;
            Estadual += Currency::FromDouble(ConsultaValorSQL("select IMPOSTO_ESTADUAL from PRODUTO where ID = ?", {id})) *
                        item.Quantidade;
        } catch (const std::exception& E) {
            qCInfo(lcAuto) << "impostos aproximados" << E.what();
        }
        ECF().VendeItem(item.GTIN, item.DescricaoPDV, item.ECFICMS, item.Quantidade, item.ValorUnitario.ToDouble(), 0,
                        QStringLiteral("UN"), QStringLiteral("%"), QStringLiteral("D"), -1);
        T += item.ValorUnitario * item.Quantidade;
    }

    void Subtotaliza(const QString& L)
    {
        D = MilesimosDef(Campo(L, 5, 17), Currency());
        const Currency d = A - D;
        ECF().SubtotalizaCupom(d.ToDouble());
        Subtotalizado = true;
        T += d;
    }

    // The printer takes payments only after the subtotal: an order without a DC line
    // gets one without surcharge or discount before its first payment.
    void SubtotalizaSemValor()
    {
        if (Subtotalizado)
            return;
        ECF().SubtotalizaCupom(0);
        Subtotalizado = true;
    }

    void Paga(const QString& L, int Numero)
    {
        QString codigo = Campo(L, 3, 2);
        const Currency valor = MilesimosDef(Campo(L, 5, 14), T);
        if (!ExisteTipoPagamento(codigo))
            codigo = ConsultaTextoSQL("select CODIGO from ECF_TIPO_PAGAMENTO where ID = 1");
        if (Numero == 1)
            CodigoP1 = codigo;
        if (valor > Currency()) {
            SubtotalizaSemValor();
            ECF().EfetuaPagamento(codigo, valor.ToDouble());
        }
        S += valor;
    }

    void Fecha()
    {
        TZIVoECF& ecf = ECF();
        if (S < T) {
            SubtotalizaSemValor();
            ecf.EfetuaPagamento(CodigoP1, (T - S).ToDouble());
        }
        QString nota;
        {
            QSqlQuery q(ConsultaBanco::Local());
            ConsultaBanco::Executa(q, QStringLiteral("select ID, SENHA_PEDIDO_PDV, SENHA_PEDIDO, SENHA_AUTO from "
                                                     "COMANDA_CONFIGURACAO order by ID"));
            if (q.next() && ConsultaBanco::Texto(q.value(1)) == u"S") {
                const int idConfiguracao = q.value(0).toInt();
                const QString senha = ConsultaBanco::Texto(q.value(2)).trimmed();
                int numero = senha.isEmpty() ? 1 : StrToInt(senha);
                if (ConsultaBanco::Texto(q.value(3)) == u"S") {
                    ++numero;
                    QSqlQuery u(ConsultaBanco::Local());
                    ConsultaBanco::Executa(u, QStringLiteral("update COMANDA_CONFIGURACAO set SENHA_PEDIDO = ? where ID = ?"),
                                           {QString::number(numero), idConfiguracao});
                }
                nota = QStringLiteral("\r\n>>>>>>>>>>>>>>>>>>>>  S E N H A: ") + QString::number(numero).rightJustified(5, u'0') +
                       QStringLiteral("\n\r");
            }
        }
        if (UfEmpresa() == u"RJ")
            ecf.InfoRodapeCupom()->CupomMania = true;
        gConfiguracao.MensagemCupom = QStringLiteral("\r\n<n>Trib aprox R$: ") +
                                      FormatCurr(QStringLiteral("0.00"), Federal) + QStringLiteral(" Federal e ") +
                                      FormatCurr(QStringLiteral("0.00"), Estadual) +
                                      QStringLiteral(" Estadual Fonte: IBPT/FECOMERCIO RS Xe67Eq</n>\r\n");
        UECF::EcfFechaCupom(nota + gConfiguracao.MensagemCupom);
        GravaPagamento(Venda, QStringLiteral("S"), false, -1);
    }

public:
    // The coupons of the order begun so far (past the printer check).
    int Cupons = 0;

private:
    TVendaCabecalhoVO Venda;
    Currency T, A, D, S;
    Currency Federal;
    Currency Estadual;
    int n = 0;
    QString CodigoP1;
    bool Subtotalizado = false;
};

// An order that cannot go on: the file deleted and the coupon cancelled (the
// printer's refusal ignored).
void Desiste(QFile& Arquivo, const QString& Caminho)
{
    Arquivo.close();
    QFile::remove(Caminho);
    try {
        FDataModule->ZIVoECF->CancelaCupom();
    } catch (...) {
    }
}

}  // namespace

void TPreVendaController::EmiteCupomAUTO(const QString& CAMINHO)
{
    const QString pedido = Arquivo(CAMINHO, QStringLiteral("vc01.txt"));
    if (pedido.isEmpty())
        return;
    const QString lendo = QDir(CAMINHO).filePath(QStringLiteral("rem01.txt"));
    const QString antigo = Arquivo(CAMINHO, QStringLiteral("rem01.txt"));
    if (!antigo.isEmpty())
        QFile::remove(antigo);
    // A file still being written cannot be moved: it waits for the next call.
    if (!QFile::rename(pedido, lendo)) {
        qCInfo(lcAuto) << "EmiteCupomAUTO: não foi possível renomear" << pedido;
        return;
    }
    QFile arquivo(lendo);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Não foi possível abrir %1").arg(lendo));
    const QStringList linhas =
        DecodificaPagina(arquivo.readAll(), 1252).split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    TPedido venda;
    try {
        for (const QString& linha : linhas) {
            venda.Linha(linha);
            gMovimento = TMovimentoController::VerificaMovimento().value_or(TMovimentoVO());
        }
    } catch (const EImpressoraNaoConferida&) {
        // Nothing opened on a printer the till may not print on (the check said why): an
        // order none of whose coupons printed waits for the printer under its own name;
        // the rest of one that printed some goes, as after any other failure.
        arquivo.close();
        if (venda.Cupons == 0 && QFile::rename(lendo, QDir(CAMINHO).filePath(QStringLiteral("vc01.txt")))) {
            qCWarning(lcAuto) << "EmiteCupomAUTO: impressora não conferida, pedido mantido";
        } else {
            qCWarning(lcAuto) << "EmiteCupomAUTO: impressora não conferida, resto do pedido descartado";
            QFile::remove(lendo);
        }
        return;
    } catch (const std::exception& E) {
        qCWarning(lcAuto) << "EmiteCupomAUTO" << E.what();
        Desiste(arquivo, lendo);
        return;
    } catch (...) {
        Desiste(arquivo, lendo);
        return;
    }
    arquivo.close();
    QFile::remove(lendo);
}
