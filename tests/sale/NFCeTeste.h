#pragma once

#include "Biblioteca.h"
#include "ConfiguracaoVO.h"
#include "DialogosTeste.h"
#include "Globais.h"
#include "RelogioTeste.h"
#include "UDataModule.h"
#include "VendaTeste.h"
#include "uNFCe.h"

#include <QDir>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

// The text between the first Inicio and the Fim after it, both included; empty when absent.
inline QByteArray Trecho(const QByteArray& Texto, const QByteArray& Inicio, const QByteArray& Fim)
{
    const qsizetype i = Texto.indexOf(Inicio);
    const qsizetype f = i < 0 ? -1 : Texto.indexOf(Fim, i + Inicio.size());
    return f < 0 ? QByteArray() : Texto.mid(i, f + Fim.size() - i);
}
// The text inside the first element Tag of Texto; empty when absent.
inline QByteArray Conteudo(const QByteArray& Texto, const QByteArray& Tag)
{
    const QByteArray t = Trecho(Texto, "<" + Tag + ">", "</" + Tag + ">");
    return t.mid(Tag.size() + 2, t.size() - 2 * Tag.size() - 5);
}

// What an NFC-e is emitted with besides the screen: the program folder Programa's table of
// the state's services (São Paulo's NFC-e in homologation, layout 3.10, all at Endereco),
// the layout's schemas in the folder Esquemas, and in the back office Balcao the NFC-e
// settings and the company 1.
inline void PreparaEmissaoNFCe(const QString& Programa, const QString& Esquemas, const QString& Endereco,
                               QSqlDatabase Balcao)
{
    const QByteArray e = Endereco.toUtf8();
    QByteArray tabela = "[NFCe_SP_H]\r\n";
    for (const char* s : {"NFeAutorizacao", "NFeRetAutorizacao", "NfeConsultaProtocolo", "NfeStatusServico"})
        tabela += QByteArray(s) + "_3.10=" + e + "/" + s + "\r\n";
    tabela += "URL-QRCode=https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica/Paginas/"
              "ConsultaQRCode.aspx\r\nURL-ConsultaNFCe=https://www.homologacao.nfce.fazenda.sp.gov.br/"
              "NFCeConsultaPublica\r\n";
    TesteAmbiente::EscreveArquivo(Programa + "ZIVoNFeServicos.ini", tabela);
    QDir().mkpath(Esquemas);
    for (const QString& a : QDir(PDV_ESQUEMAS_NFE).entryList(QDir::Files))
        QFile::copy(QString(PDV_ESQUEMAS_NFE) + '/' + a, Esquemas + '/' + a);
    for (const char* sql :
         {"insert into NFE_CONFIGURACAO (ID, CERTIFICADO_DIGITAL, CAMINHO_SALVAR_XML, SALVA_XML, UF_WEBSERVICE, "
          "AMBIENTE, PROXY_HOST, PROXY_PORTA, PROXY_USER, PROXY_SENHA, IDTOKEN, TOKEN) values (1, '', "
          "'C:\\OUTRA', 'S', 'SP', '2', '', '', '', '', '000001', '0123456789ABCDEF0123456789ABCDEF0123')",
          "insert into EMPRESA (ID, RAZAO_SOCIAL, NOME_FANTASIA, CNPJ, INSCRICAO_ESTADUAL, LOGRADOURO, NUMERO, "
          "COMPLEMENTO, BAIRRO, CIDADE, UF, CEP, FONE, CODIGO_IBGE_CIDADE) values (1, 'LOJA TESTE LTDA', "
          "'LOJA TESTE', '11222333000181', '110042490114', 'RUA DAS FLORES', '100', 'LOJA 2', 'CENTRO', "
          "'SAO PAULO', 'SP', '01001-000', '1133334444', 3550308)"}) {
        QSqlQuery q(Balcao);
        ASSERT_TRUE(q.exec(QString::fromLatin1(sql))) << sql << ": " << q.lastError().text().toStdString();
    }
}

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
