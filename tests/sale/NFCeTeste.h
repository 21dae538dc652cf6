#pragma once

#include "Biblioteca.h"
#include "ConfiguracaoVO.h"
#include "DialogosTeste.h"
#include "Globais.h"
#include "RelogioTeste.h"
#include "UDataModule.h"
#include "VendaTeste.h"
#include "uNFCe.h"

#include <QLineEdit>
#include <QTest>

// The NFC-e screen over seeded local and back-office databases on each engine, the
// clock at 15/03/2019 10:00 and these products (unit 1 KG fractionable, 2 UN not):
//   701 "7891000000701" UN 10.00 at 18 %, ECF code "18", 5 in stock
//   702 "7891000000702" UN 10.00 at 12 %
//   703 "7891000000703" KG  3.33 at 18 %
//   704 "7891000000704" UN  0.00
//   705 "123456" KG 10.00, sold by the scale label "2123456012507" (1,250 kg)
//   706 "7891000000706" UN  5.00 at 18 %, ECF code "FF"
// Sales without stock allowed unless a case says otherwise. The screen is shown.
class TesteNFCe : public TesteConsultas {
protected:
    bool ComCarga() const override { return true; }
    void SetUp() override
    {
        TesteBanco::SetUp();
        if (HasFatalFailure())
            return;
        FDataModule = new TFDataModule;
        FDataModule->BancoPAF = BancoDados::NomeDoTipo(Tipo());
        RelogioTeste().Ajusta(QDateTime(QDate(2019, 3, 15), QTime(10, 0)));
        gConfiguracao = TConfiguracaoVO();
        gConfiguracao.VENDA_ESTOQUE_ZERADO = "SIM";
        gConfiguracao.BalancaIdentificadorBalanca = "2";
        gConfiguracao.BalancaTipoConfiguracaoBalanca = "2CCCCCCPPPPPD ";
        Biblioteca::gDecimaisQuantidade = 3;
        Biblioteca::gDecimaisValor = 2;
        gMD5Programa = "0123456789abcdef0123456789abcdef";
        gMenuAberto = true;
        Produto(701, 2, "7891000000701", "REFRIGERANTE", "10", "18", "18", 5);
        Produto(702, 2, "7891000000702", "SUCO", "10", "12", "12", 100);
        Produto(703, 1, "7891000000703", "QUEIJO", "3.33", "18", "18", 100);
        Produto(704, 2, "7891000000704", "BRINDE", "0", "18", "18", 100);
        Produto(705, 1, "123456", "PESAVEL", "10", "18", "18", 100);
        Produto(706, 2, "7891000000706", "SUBSTITUIDO", "5", "18", "FF", 100);
    }
    void TearDown() override
    {
        delete Tela;
        Tela = nullptr;
        delete FDataModule;
        FDataModule = nullptr;
        gMenuAberto = false;
        TesteBanco::TearDown();
    }
    void Produto(int Id, int Unidade, const QString& Gtin, const QString& Descricao, const QString& Preco,
                 const QString& Taxa, const QString& CodigoECF, int Estoque)
    {
        Executa("insert into PRODUTO (ID, ID_UNIDADE_PRODUTO, GTIN, CODIGO_INTERNO, DESCRICAO_PDV, VALOR_VENDA, "
                "QTD_ESTOQUE, NCM, IPPT, TAXA_ICMS, CST, TOTALIZADOR_PARCIAL, ECF_ICMS_ST, PROMO) "
                "values (?, ?, ?, ?, ?, ?, ?, '22021000', 'T', ?, '000', ?, ?, 'N')",
                {Id, Unidade, Gtin, "I" + QString::number(Id), Descricao, Preco, Estoque, Taxa,
                 CodigoECF == "FF" ? "F1" : "01T" + Taxa + "00", CodigoECF});
    }
    void ExecutaBalcao(const QString& Sql, const QVariantList& Valores = {}) { ExecutaEm(ConexaoBalcao, Sql, Valores); }
    // The screen, created and shown.
    TFormNFCe& Abre()
    {
        Tela = new TFormNFCe;
        Tela->show();
        return *Tela;
    }
    // Types Texto into the code field, then Enter.
    void Digita(const QString& Texto)
    {
        QTest::keyClicks(Tela->eCodigo, Texto);
        QTest::keyClick(Tela->eCodigo, Qt::Key_Return);
    }
    // Sells a code: the Enter that opens the NFC-e when none is open, then the one that sells.
    void Vende(const QString& Codigo)
    {
        Digita(Codigo);
        if (!Tela->eCodigo->text().isEmpty())
            QTest::keyClick(Tela->eCodigo, Qt::Key_Return);
    }
    QStringList Itens()
    {
        return Linhas("select ID_NFCE_CABECALHO, NITEM, ID_PRODUTO, GTIN, DESCRICAO, QTDE, UNIDADE, VALOR_UNITARIO, "
                      "VALOR_TOTAL, ALIQUOTA, TOTALIZADOR_PARCIAL, TAXA_ICMS, DATA_VENDA from nfce_detalhe order by ID");
    }

    TFormNFCe* Tela = nullptr;
};
