#include "UDAVEmitidos.h"

#include "CodePage.h"
#include "ConfiguracaoVO.h"
#include "Currency.h"
#include "DAVController.h"
#include "Dialogs.h"
#include "EAD.h"
#include "Formatacao.h"
#include "Globais.h"
#include "ImpressoraController.h"
#include "UConfigConexao.h"
#include "UDataModule.h"
#include "UPAF.h"
#include "UPAFArquivos.h"
#include "ZIVoECF.h"
#include "paf/ZIVoPAF.h"
#include "paf/ZIVoPAF_D_Class.h"

#include <QLayout>
#include <QLineEdit>

namespace {

const QString SemDAV = QStringLiteral("Não existem DAV para o período informado.");

QString TituloDAV()
{
    return gRamoEmpresa == 4 ? QStringLiteral("MANIPULACAO") : QStringLiteral("ORCAMENTO");
}

// DAV amounts are kept with four decimals, rounded.
Currency ValorDAV(double Valor)
{
    return Currency::FromDouble(Valor);
}

}  // namespace

TFDavEmitidos::TFDavEmitidos(QWidget* Parent) : TFTelaPeriodo(QStringLiteral("UDAVEmitidos"), Parent)
{
    setObjectName(QStringLiteral("FDavEmitidos"));
    setWindowTitle(QStringLiteral("DAV Emitidos"));
    RadioGroup1 = new TRadioGroup(QString(), {QStringLiteral("Relatório Gerencial"), QStringLiteral("Geração de Arquivo")}, 1, FCorpo);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->SetItemIndex(0);
    FCorpo->layout()->addWidget(RadioGroup1);
}

void TFDavEmitidos::Confirma()
{
    if (RadioGroup1->ItemIndex() == 0)
        ImprimeRelatorio();
    else
        GeraArquivo();
}

QStringList TFDavEmitidos::LinhasRelatorio(const QString& DataInicial, const QString& DataFinal)
{
    const auto lista = TDAVController::ListaDAVPeriodo(DataInicial, DataFinal);
    if (!lista)
        return {};
    const QString iguais(48, u'=');
    QStringList linhas{iguais,
                       QStringLiteral("DAV EMITIDOS"),
                       QStringLiteral("PERIODO: ") + DataInicial + QStringLiteral(" A ") + DataFinal,
                       iguais,
                       QStringLiteral("NUMERO     EMISSAO    TITULO           VALOR "),
                       QStringLiteral("COO CUPOM     COO GERENCIAL"),
                       iguais};
    for (const TDavCabecalhoVO& d : *lista) {
        linhas << d.NumeroDav + u' ' + d.DataEmissao + u' ' + TituloDAV() +
                      UPAF::MontaTexto(FormatCurr(QStringLiteral("#,##0.00"), ValorDAV(d.Valor)), 13, u' ');
        linhas << UPAF::MontaTexto(QString::number(d.Coo), 6, u'0') + QStringLiteral("     ") +
                      UPAF::MontaTexto(QString::number(d.Coo_DAV_ECF), 6, u'0');
    }
    linhas << iguais;
    return linhas;
}

void TFDavEmitidos::ImprimeRelatorio()
{
    if (gEstadoTerminal == 3) {
        Dialogs::Informacao(QStringLiteral("Terminal em Estado Somente Consulta."));
        return;
    }
    if (!Dialogs::Pergunta(QStringLiteral("Deseja imprimir o relatório DAV EMITIDOS?")))
        return;
    const QStringList linhas = LinhasRelatorio(mkeDataIni->text(), mkeDataFim->text());
    if (linhas.isEmpty()) {
        Dialogs::Informacao(SemDAV);
        return;
    }
    TZIVoECF& ecf = *FDataModule->ZIVoECF;
    ecf.AbreRelatorioGerencial(gConfiguracao.DavEmitidos);
    for (const QString& l : linhas)
        ecf.LinhaRelatorioGerencial(CodificaPagina(l, 1252), 0);
    ecf.FechaRelatorio();
    UPAF::GravaDocumentoR06(QStringLiteral("RG"), QStringLiteral("N"));
    LigaTimerCargaMovimento();
}

void TFDavEmitidos::GeraArquivo()
{
    if (!Dialogs::Pergunta(QStringLiteral("Deseja gerar o arquivo de DAV EMITIDOS?")))
        return;
    const auto lista = TDAVController::ListaDAVPeriodo(mkeDataIni->text(), mkeDataFim->text());
    if (!lista) {
        Dialogs::Informacao(SemDAV);
        return;
    }
    TPAF_D& D = FDataModule->ZIVoPAF->PAF_D();
    D.LimpaRegistros();
    UPAF::PegaEmpresaPAF(D.RegistroD1);
    const QSqlDatabase balcao = FDataModule->ConexaoBalcao();
    if (!FDataModule->ExisteVerificao(QStringLiteral("DVC"), QStringLiteral("DAV_CABECALHO"), balcao) ||
        !FDataModule->ExisteVerificao(QStringLiteral("DVT"), QStringLiteral("DAV_DETALHE"), balcao))
        D.RegistroD1.RAZAOSOCIAL = UPAF::Interroga(D.RegistroD1.RAZAOSOCIAL, 50);

    const std::optional<TImpressoraVO> impressora = TImpressoraController::PegaImpressora(gConfiguracao.IdImpressora);
    for (const TDavCabecalhoVO& dav : *lista) {
        TRegistroD2& r = D.RegistroD2.New();
        if (dav.Coo_DAV_ECF != 0) {
            if (impressora) {
                r.NUM_FAB = impressora->Serie;
                r.MF_ADICIONAL = impressora->MFD;
                r.TIPO_ECF = impressora->Tipo;
                r.MARCA_ECF = impressora->Marca;
                r.MODELO_ECF = impressora->Modelo;
            }
            r.COO = QString::number(dav.Coo_DAV_ECF);
        }
        if (dav.HashIncremento != 0)
            r.MODELO_ECF = QString(20, u'?') + r.MODELO_ECF;
        r.NUMERO_ECF = dav.NumeroEcf;
        r.NOME_CLIENTE = dav.NomeDestinatario;
        r.CPF_CNPJ = dav.CpfCnpjDestinatario;
        r.NUM_DAV = dav.NumeroDav;
        r.DT_DAV = QDateTime(StrToDate(dav.DataEmissao), QTime(0, 0));
        r.TIT_DAV = TituloDAV();
        r.VLT_DAV = ValorDAV(dav.Valor);
        r.COO_DFV = QString::number(dav.Coo);
        const bool alterado = dav.NumeroDav != dav.NDV;

        const auto itens = TDAVController::ListaDavDetalhe(dav.Id);
        if (!itens)
            continue;
        for (const TDavDetalheVO& i : *itens) {
            TRegistroD3& d = r.RegistroD3.New();
            d.DT_INCLUSAO = QDateTime(StrToDate(i.DataEmissao), QTime(0, 0));
            d.NUM_ITEM = i.Item;
            d.COD_ITEM = i.GtinProduto;
            d.DESC_ITEM = i.HashIncremento != 0 || alterado
                              ? UPAF::Interroga(i.NomeProduto, 100)
                              : QString(i.NomeProduto).remove(QStringLiteral("- CANCELADO"), Qt::CaseInsensitive);
            d.QTDE_ITEM = ValorDAV(i.Quantidade);
            d.UNI_ITEM = i.UnidadeProduto;
            d.VL_UNIT = ValorDAV(i.ValorUnitario);
            d.IND_CANC = i.Cancelado;
            d.VL_TOTAL = ValorDAV(i.ValorTotal);
            d.DEC_QTDE_ITEM = 2;
            d.DEC_VL_UNIT = 2;
        }
    }
    UPAF::GravaBloco(D, QStringLiteral("PAF_D.txt"), [&D] {
        D.WriteRegistroD1();
        D.WriteRegistroD2();
        D.WriteRegistroD9();
    });
    Dialogs::Informacao(UPAF::MensagemArquivo(QStringLiteral("PAF_D.txt")));
}
