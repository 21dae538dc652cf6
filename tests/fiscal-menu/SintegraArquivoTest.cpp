#include "ArquivoFiscalTeste.h"
#include "Caminhos.h"
#include "DialogosTeste.h"
#include "EAD.h"
#include "Exception.h"
#include "SintegraController.h"
#include "USintegra.h"
#include "sintegra/ZIVoSintegra.h"

#include <QDir>
#include <QFile>

namespace {

// The Sintegra file of 10/03/2024 to 20/03/2024 from seeded databases, signed with a
// key made at test time.
class ArquivoSintegra : public TesteArquivoFiscal {
protected:
    ArquivoSintegra() : TesteArquivoFiscal(QDateTime(QDate(2024, 3, 20), QTime(23, 59, 59))) {}
    void SetUp() override
    {
        TesteArquivoFiscal::SetUp();
        if (HasFatalFailure())
            return;
        UsaChave("sintegra-chave");
        Pasta = Chave->Pasta;
        Dados();
    }

    void Dados()
    {
        // The printer's day: 60M with 60A of rate 18, F and CANC.
        TSintegra60MVO m{0, "2024-03-15", "BE0123456789", 1, "", 1490, 1521, 42, 1, 135, 98765.43};
        TSintegraController::Grava60M(m);
        TSintegraController::Grava60A({{0, m.Id, "18", 100}, {0, m.Id, "F", 35}, {0, m.Id, "CANC", 2.5}});
        TSintegra60MVO fora{0, "2024-03-21", "BE0123456789", 1, "2D", 1522, 1530, 43, 1, 10, 98775.43};
        TSintegraController::Grava60M(fora);
        // A coupon of the 15th: the taxed seed product and the substitution one (its
        // situation F, as the till keeps an item's).
        Executa("insert into ECF_VENDA_CABECALHO (ID, DATA_VENDA, STATUS_VENDA, SERIE_ECF) values (1, ?, 'F', 'BE0123456789')",
                {QDate(2024, 3, 15)});
        const QString item = "insert into ECF_VENDA_DETALHE (ID_ECF_VENDA_CABECALHO, ID_ECF_PRODUTO, GTIN, QUANTIDADE, TOTAL_ITEM, "
                             "BASE_ICMS, ICMS, TAXA_ICMS, ECF_ICMS_ST, CANCELADO) values (1, ?, ?, ?, ?, ?, ?, ?, ?, 'N')";
        Executa(item, {9901, "7890000000017", "10", "100", "100", "18", "18", "18"});
        Executa(item, {9902, "7890000000024", "7", "35", "0", "0", "0", "F"});
        // NFC-e of the 16th: two issued (items at 18 % and 12 %), one still open.
        const QString nfce = "insert into nfce_cabecalho (ID, STATUS_VENDA, DATA_VENDA, VALOR_VENDA, VALOR_BASE) values (?, ?, ?, ?, ?)";
        Executa(nfce, {7, "E", QDate(2024, 3, 16), "50.55", "50.55"});
        Executa(nfce, {9, "E", QDate(2024, 3, 16), "20.15", "20.15"});
        Executa(nfce, {10, "A", QDate(2024, 3, 16), "99", "99"});
        const QString nfceItem = "insert into nfce_detalhe (ID, ID_NFCE_CABECALHO, ID_PRODUTO, GTIN, QTDE, VALOR_UNITARIO, "
                                 "VALOR_TOTAL, TAXA_ICMS) values (?, ?, 9901, '7890000000017', ?, ?, ?, ?)";
        Executa(nfceItem, {1, 7, "5", "10.11", "50.55", "18"});
        Executa(nfceItem, {2, 9, "1", "20.15", "20.15", "12"});
        Executa(nfceItem, {3, 10, "9", "11", "99", "18"});
        // Manual invoices on two days.
        const QString nota = "insert into NOTA_FISCAL_CABECALHO (ID, NUMERO, DATA_EMISSAO, TOTAL_PRODUTOS, BASE_ICMS, ICMS) "
                             "values (?, ?, ?, ?, ?, ?)";
        Executa(nota, {1, "101", QDate(2024, 3, 12), "40", "40", "4.8"});
        Executa(nota, {2, "102", QDate(2024, 3, 12), "60", "60", "10.8"});
        Executa(nota, {3, "103", QDate(2024, 3, 13), "10", "10", "1.2"});
        // A back-office NF-e whose item is also the GTIN of the coupon.
        ExecutaBalcao("insert into pessoa (id, cpf_cnpj, tipo, inscricao_estadual) values (1, '11222333000262', 'J', '0734567800199')");
        ExecutaBalcao("insert into pessoa_endereco (id, id_pessoa, uf) values (1, 1, 'GO')");
        ExecutaBalcao("insert into nfe_cabecalho (id, id_cliente, data_emissao, serie, numero, cfop, valor_total, "
                      "base_calculo_icms, valor_icms) values (1, 1, ?, '1', '000000321', '5102', 200, 200, 36)",
                      {QDate(2024, 3, 14)});
        ExecutaBalcao("insert into nfe_detalhe (id, id_nfe_cabecalho, numero_item, nome_produto, codigo_produto, cst_icms, ncm, "
                      "unidade_comercial, quantidade_comercial, valor_total, base_calculo_icms, aliquota_icms) "
                      "values (1, 1, 1, 'PRODUTO DA NOTA', '7890000000017', '000', '21069090', 'UN', 20, 200, 200, 18)");
    }

    QString Nome(const QString& Momento) const { return "ABC1234567" + Momento + ".txt"; }
    void Gera(const QString& Momento)
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, "Arquivo armazenado em: " + PastaPrograma() + Nome(Momento));
        USintegra::GerarSintegra("10/03/2024", "20/03/2024", 3, 3, 1);
        ASSERT_EQ(dialogos.Mostrados().size(), 1);
        EXPECT_EQ(dialogos.Mostrados()[0].Titulo, "Informação do Sistema");
    }
    // The file's 60D, each "code quantity value base situation ICMS", and the names its 75
    // give the codes of the Z's totals ("RZ..."), each "code description".
    static void Le60DE75(const QByteArray& Arquivo, QStringList& D60, QStringList& R75)
    {
        for (const QByteArray& b : Arquivo.split('\n')) {
            const QString l = QString::fromLatin1(b).remove(u'\r');
            if (l.startsWith("60D"))
                D60 << QStringList{l.mid(31, 14).trimmed(), l.mid(45, 13), l.mid(58, 16), l.mid(74, 16), l.mid(90, 4),
                                   l.mid(94, 13)}
                           .join(u' ');
            else if (l.startsWith("75") && l.mid(18, 14).startsWith("RZ"))
                R75 << l.mid(18, 14).trimmed() + " " + l.mid(40, 53).trimmed();
        }
    }
    // The file of the period made now, read by the register slicer, with its 60D and the
    // 75 of the Z's totals as Le60DE75 gives them.
    QByteArray GeraComOs60D(QStringList& D60, QStringList& R75)
    {
        Gera("20032024235959");
        if (HasFatalFailure())
            return {};
        const QByteArray bytes = TesteAmbiente::LeArquivo(PastaPrograma() + Nome("20032024235959"));
        Le60DE75(bytes, D60, R75);
        TesteAmbiente::EscreveArquivo(Pasta + "/corpo", bytes.left(bytes.lastIndexOf("\r\nEAD") + 2));
        TesteAmbiente::Sh(Pasta, QString("/usr/bin/python3 %1 corpo > /dev/null").arg(PDV_FATIADOR_SINTEGRA));
        return bytes;
    }
    // The lines of a register type in the file.
    static int Conta(const QByteArray& Arquivo, const QByteArray& Tipo)
    {
        int n = 0;
        for (const QByteArray& l : Arquivo.split('\n'))
            n += l.startsWith(Tipo);
        return n;
    }

    QString Pasta;
};

TEST_P(ArquivoSintegra, ArquivoDoPeriodo)
{
    Gera("20032024235959");
    if (HasFatalFailure())
        return;
    const QString arquivo = PastaPrograma() + Nome("20032024235959");
    const QByteArray bytes = TesteAmbiente::LeArquivo(arquivo);
    const int ead = bytes.lastIndexOf("\r\nEAD");
    ASSERT_GT(ead, 0);
    const QByteArray corpo = bytes.left(ead + 2);
    QFile referencia(PDV_DADOS_MENU "/sintegra-periodo.txt");
    ASSERT_TRUE(referencia.open(QIODevice::ReadOnly));
    const QByteArray esperado = referencia.readAll();
    if (corpo != esperado)
        TesteAmbiente::EscreveArquivo(TesteAmbiente::PastaArtefatos() + "/sintegra-periodo.txt", corpo);
    EXPECT_EQ(corpo, esperado);

    // The EAD line signs the body; the slicer reads every line at its length and the totals.
    TesteAmbiente::EscreveArquivo(Pasta + "/corpo", corpo);
    TesteAmbiente::EscreveArquivo(Pasta + "/sig.bin", QByteArray::fromHex(bytes.mid(ead + 5)));
    EXPECT_EQ(TesteAmbiente::Sh(Pasta, "openssl dgst -md5 -verify pub.pem -signature sig.bin corpo"), "Verified OK\n");
    TesteAmbiente::Sh(Pasta, QString("/usr/bin/python3 %1 corpo > /dev/null").arg(PDV_FATIADOR_SINTEGRA));
}

TEST_P(ArquivoSintegra, LeituraQueFalhaNaoDeixaArquivo)
{
    ExecutaBalcao("drop table nfe_detalhe");
    Relogio.Ajusta(QDateTime(QDate(2024, 3, 21), QTime(8, 0, 0)));
    {
        TDialogosRoteiro dialogos;
        EXPECT_THROW(USintegra::GerarSintegra("10/03/2024", "20/03/2024", 3, 3, 1), Exception);
        EXPECT_TRUE(dialogos.Mostrados().isEmpty());
    }
    EXPECT_FALSE(QFile::exists(PastaPrograma() + Nome("21032024080000")));

    // The next file holds only its own registers.
    ExecutaBalcao("create table nfe_detalhe (id integer not null, id_nfe_cabecalho integer, primary key (id))");
    Relogio.Ajusta(QDateTime(QDate(2024, 3, 21), QTime(8, 0, 1)));
    Gera("21032024080001");
    const QByteArray bytes = TesteAmbiente::LeArquivo(PastaPrograma() + Nome("21032024080001"));
    EXPECT_EQ(Conta(bytes, "50"), 1);
    EXPECT_EQ(Conta(bytes, "60M"), 1);
    EXPECT_EQ(Conta(bytes, "54"), 0);
}

// The day of a Z rebuilt from the printer's memory (the 15th): its 60D are the Z's rate
// totals, one per ICMS situation (18 % with its ICMS, substitution) under a code of its
// own that a 75 names, in place of the items the database holds of that day; the ISSQN
// total and the cancellations give none.
TEST_P(ArquivoSintegra, DiaReconstruidoComOsTotaisDaReducao)
{
    Executa("update SINTEGRA_60M set RECONSTRUIDA = 'S' where CRZ = 42");
    Executa("insert into R02 (ID, ID_IMPRESSORA, SERIE_ECF, CRZ, COO, CRO, DATA_MOVIMENTO, VENDA_BRUTA, GRANDE_TOTAL, "
            "HASH_INCREMENTO, RECONSTRUIDA) values (5, 1, 'BE0123456789', 42, 1521, 1, ?, 157.55, 98765.43, 0, 'S')",
            {QDate(2024, 3, 15)});
    const QString t = "insert into R03 (ID, ID_R02, TOTALIZADOR_PARCIAL, VALOR_ACUMULADO) values (?, 5, ?, ?)";
    Executa(t, {1, "01T1800", "100.05"});
    Executa(t, {2, "F1", "35"});
    Executa(t, {3, "02S0500", "20"});
    Executa(t, {4, "Can-T", "2.5"});
    Gera("20032024235959");
    if (HasFatalFailure())
        return;
    const QByteArray bytes = TesteAmbiente::LeArquivo(PastaPrograma() + Nome("20032024235959"));
    const auto registros = [&bytes](const QByteArray& Tipo) {
        QStringList linhas;
        for (const QByteArray& l : bytes.split('\n'))
            if (l.startsWith(Tipo))
                linhas << QString::fromLatin1(l).remove(u'\r');
        return linhas;
    };
    QStringList d60;
    for (const QString& l : registros("60D"))
        d60 << QStringList{l.mid(3, 8), l.mid(11, 20).trimmed(), l.mid(31, 14).trimmed(), l.mid(45, 13), l.mid(58, 16),
                           l.mid(74, 16), l.mid(90, 4), l.mid(94, 13)}
                   .join(u' ');
    EXPECT_EQ(d60, QStringList({"20240315 BE0123456789 RZ1800 0000000001000 0000000000010005 0000000000010005 1800 "
                                "0000000001801",
                                "20240315 BE0123456789 RZF 0000000001000 0000000000003500 0000000000000000 F    "
                                "0000000000000"}))
        << bytes.toStdString();
    QStringList r75;
    for (const QString& l : registros("75"))
        if (l.mid(18, 14).startsWith("RZ"))
            r75 << l.mid(18, 14).trimmed() + " " + l.mid(40, 53).trimmed() + " " + l.mid(93, 6).trimmed();
    EXPECT_EQ(r75, QStringList({"RZ1800 TOTAL DE REDUCAO Z RECONSTRUIDA ALIQ. 18,00% UN",
                                "RZF TOTAL DE REDUCAO Z RECONSTRUIDA SUBST. TRIBUTARIA UN"}));
    TesteAmbiente::EscreveArquivo(Pasta + "/corpo", bytes.left(bytes.lastIndexOf("\r\nEAD") + 2));
    TesteAmbiente::Sh(Pasta, QString("/usr/bin/python3 %1 corpo > /dev/null").arg(PDV_FATIADOR_SINTEGRA));
}

// An ordinary day (the 15th) by the same rule: its products' 60D bring the Z's rate
// totals, each item with its share of its coupon's subtotal surcharge (18 %: 100,05,
// its ICMS the rate on that total); what they lack of a total (the substitution of a
// coupon the database does not hold) under the code "RZ" and the situation.
TEST_P(ArquivoSintegra, DiaComumComOsTotaisDaReducao)
{
    Executa("insert into R02 (ID, ID_IMPRESSORA, SERIE_ECF, CRZ, COO, CRO, DATA_MOVIMENTO, VENDA_BRUTA, GRANDE_TOTAL, "
            "HASH_INCREMENTO) values (5, 1, 'BE0123456789', 42, 1521, 1, ?, 140, 98765.43, 0)",
            {QDate(2024, 3, 15)});
    const QString t = "insert into R03 (ID, ID_R02, TOTALIZADOR_PARCIAL, VALOR_ACUMULADO) values (?, 5, ?, ?)";
    Executa(t, {1, "06T1800", "100.05"});
    Executa(t, {2, "F1", "40"});
    Executa(t, {3, "I1", "0"});
    Executa(t, {4, "AT", "0.05"});
    Executa("update ECF_VENDA_DETALHE set ACRESCIMO_RATEIO = 0.05 where ID_ECF_PRODUTO = 9901");
    QStringList d60;
    QStringList r75;
    const QByteArray bytes = GeraComOs60D(d60, r75);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(d60, QStringList({"7890000000017 0000000010000 0000000000010005 0000000000010005 1800 0000000001801",
                                "7890000000024 0000000007000 0000000000003500 0000000000000000 F    0000000000000",
                                "RZF 0000000001000 0000000000000500 0000000000000000 F    0000000000000"}))
        << bytes.toStdString();
    EXPECT_EQ(r75, QStringList("RZF TOTAL DE REDUCAO Z SEM ITENS SUBST. TRIBUTARIA"));
}

// A day whose Z the database holds no R02 of and whose sales it lost (its 60M and 60A
// written from the printer's last Z when the movement was resumed, after a backup was
// put back): its 60D are its 60A's rate totals (18 % with its ICMS, substitution) under
// codes of their own, the cancellations giving none.
TEST_P(ArquivoSintegra, DiaSemItensNemReducaoComOsTotaisDo60A)
{
    Executa("delete from ECF_VENDA_DETALHE");
    Executa("delete from ECF_VENDA_CABECALHO");
    QStringList d60;
    QStringList r75;
    const QByteArray bytes = GeraComOs60D(d60, r75);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(d60, QStringList({"RZ1800 0000000001000 0000000000010000 0000000000010000 1800 0000000001800",
                                "RZF 0000000001000 0000000000003500 0000000000000000 F    0000000000000"}))
        << bytes.toStdString();
    EXPECT_EQ(r75, QStringList({"RZ1800 TOTAL DE REDUCAO Z SEM ITENS ALIQ. 18,00%",
                                "RZF TOTAL DE REDUCAO Z SEM ITENS SUBST. TRIBUTARIA"}));
}

PDV_TESTE_NOS_BANCOS(ArquivoSintegra);

}  // namespace
