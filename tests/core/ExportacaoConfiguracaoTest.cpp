/*
 * Checks how the terminal's configuration is loaded by the sale screen, appended to
 * Script/Config.txt and handed to the back-office job form. The fixture replaces the rows of four
 * tables and fixes the clock, so the exported bytes can be compared with a golden file. The sale
 * screen reads those rows while it is being constructed, so tests change the tables before
 * creating it when they want the load itself to be affected. A dialog script stands in for the
 * user and records what the job form receives.
 */
#include "Ambiente.h"
#include "Biblioteca.h"
#include "Caminhos.h"
#include "ConfiguracaoController.h"
#include "DialogosTeste.h"
#include "Exception.h"
#include "Globais.h"
#include "ImpressaoQt.h"
#include "RelogioTeste.h"
#include "TerminalTeste.h"
#include "UCaixa.h"
#include "UCargaPDV.h"
#include "UDataModule.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>

namespace {

// One opening of the job form, filled in by the step from Registra. The label is sampled while the
// form is open because it is hidden again once the export returns.
struct TExportacaoFeita {
    QString Arquivo;
    int Tipo = 0;
    QString Mensagem;  // what the sale screen showed meanwhile
    bool MensagemVisivel = false;
};

// The terminal's rows of the golden export file, the sale screen over them and the
// clock at 15/03/2024 14:05:09.
class ExportacaoConfiguracao : public TesteTerminal {
protected:
    void SetUp() override
    {
        TesteTerminal::SetUp();
        // A fatal assertion in the base SetUp ends just that function, so without this check the
        // inserts would run on a terminal that was not set up.
        if (HasFatalFailure())
            return;
        // The export appends, so a file left by an earlier test would add its lines to the result.
        TesteAmbiente::Apaga(PastaPrograma() + "Script");
        // The exported lines carry this moment as 15032024140509, so the golden comparison holds
        // only with the clock fixed.
        RelogioTeste().Ajusta(QDateTime(QDate(2024, 3, 15), QTime(14, 5, 9)));
        // Differs on purpose from the ID_ECF_EMPRESA of 1 stored below: the loaded configuration
        // is expected to report company 3.
        FDataModule->EmpresaID = 3;
        // Leaves just the five rows inserted below, on which the line count of the export test
        // depends.
        for (const char* tabela : {"ECF_CONFIGURACAO", "ECF_RESOLUCAO", "ECF_IMPRESSORA", "ECF_POSICAO_COMPONENTES"})
            Executa(QStringLiteral("delete from ") + tabela);
        Insere("ECF_RESOLUCAO",
               {"ID", "RESOLUCAO_TELA", "LARGURA", "ALTURA", "IMAGEM_TELA", "IMAGEM_MENUP", "IMAGEM_MENU", "IMAGEM_SUBMENU",
                "HOTTRACK_COLOR", "ITEM_STYLE_FONT_NAME", "ITEM_STYLE_FONT_COLOR", "ITEM_SEL_STYLE_COLOR",
                "LABEL_TOTAL_GERAL_FONT_COLOR", "ITEM_STYLE_FONT_STYLE", "EDITS_COLOR", "EDITS_FONT_COLOR",
                "EDITS_DISABLED_COLOR", "EDITS_FONT_NAME", "EDITS_FONT_STYLE"},
               {2, "1024x768", 1024, 768, "fundo.jpg", "menup.jpg", "menu.jpg", "submenu.jpg", "clHighlight", "Tahoma",
                "clBlack", "clSkyBlue", "clRed", "fsBold", "clWindow", "clBlack", "clBtnFace", "Segoe UI", QVariant()});
        const QStringList posicao = {"ID", "ID_ECF_RESOLUCAO", "NOME", "ALTURA", "LARGURA", "TOPO", "ESQUERDA", "TAMANHO_FONTE", "TEXTO"};
        Insere("ECF_POSICAO_COMPONENTES", posicao, {10, 2, "editCodigo", 25, 200, 100, 10, 12, QString::fromUtf8("Código")});
        // The text holds the field separator and apostrophes, so the golden file also covers
        // values that could be mistaken for the line's own punctuation.
        Insere("ECF_POSICAO_COMPONENTES", posicao, {11, 2, "labelTotal", 40, 300, 500, 10, 20, "TOTAL | R$ 'geral'"});
        Insere("ECF_IMPRESSORA",
               {"ID", "NUMERO", "CODIGO", "SERIE", "IDENTIFICACAO", "MC", "MD", "VR", "TIPO", "MARCA", "MODELO", "MODELO_ZIVO",
                "MODELO_DOCUMENTO_FISCAL", "VERSAO", "LE", "LEF", "MFD", "LACRE_NA_MFD", "DOCTO", "DATA_INSTALACAO_SB",
                "HORA_INSTALACAO_SB", "ECF_IMPRESSORA"},
               {4, 1, "BE", "BE0123456789", "Bematech MP-4000 TH FI", "S", "S", "01", "ECF-IF", "BEMATECH", "MP-4000 TH FI",
                "ecfBematech", "2D", "01.00.01", "S", "S", "S", "N", "Cupom Fiscal", QDate(2023, 11, 20), "08:30:00", "001"});
        // Points to printer 4 and resolution 2 above. The values mix separators, an apostrophe,
        // accents, a null and an empty text, to cover the ways a field can be written.
        Insere("ECF_CONFIGURACAO",
               {"ID", "ID_ECF_IMPRESSORA", "ID_ECF_RESOLUCAO", "ID_ECF_CAIXA", "ID_ECF_EMPRESA", "MENSAGEM_CUPOM", "PORTA_ECF",
                "IP_SERVIDOR", "IP_SITEF", "TIPO_TEF", "TITULO_TELA_CAIXA", "CAMINHO_IMAGENS_PRODUTOS",
                "CAMINHO_IMAGENS_MARKETING", "CAMINHO_IMAGENS_LAYOUT", "COR_JANELAS_INTERNAS", "MARKETING_ATIVO", "CFOP_ECF",
                "CFOP_NF2", "TIMEOUT_ECF", "INTERVALO_ECF", "DESCRICAO_SUPRIMENTO", "DESCRICAO_SANGRIA", "TEF_TIPO_GP",
                "TEF_TEMPO_ESPERA", "TEF_ESPERA_STS", "TEF_NUMERO_VIAS", "DECIMAIS_QUANTIDADE", "DECIMAIS_VALOR",
                "BITS_POR_SEGUNDO", "QTDE_MAXIMA_CARTOES", "PESQUISA_PARTE", "CONFIGURACAO_BALANCA", "PARAMETROS_DIVERSOS",
                "ULTIMA_EXCLUSAO", "LAUDO", "INDICE_GERENCIAL", "SINCRONIZADO", "DATA_ATUALIZACAO_ESTOQUE", "HORA_AT"},
               {1, 4, 2, 1, 1, "Obrigado | volte sempre", "COM2", "192.168.0.10", QVariant(), "DI",
                QString::fromUtf8("Padaria São João d'Ávila"), "C:\\QuellvarPDV\\Imagens\\", "C:\\QuellvarPDV\\Marketing\\", "",
                "clSkyBlue", "S", 5102, 5405, 3, 0, "SUPRIMENTO", "SANGRIA", 1, 5, 7, 2, 3, 2, 9600, 3, "0",
                "1|2|2|0|0|7|4800|COM2|2000|2CCCC0TTTTTTDV |", "0|1|", 0, "ABC1234567", "1|2|", "N", QDate(2024, 3, 14),
                "23:59:58"});
    }
    void TearDown() override
    {
        // Deleting a null pointer does nothing, so this also serves tests that create no sale
        // screen. The reset keeps a dangling pointer from reaching the next test.
        delete FCaixa;
        FCaixa = nullptr;
        TesteTerminal::TearDown();
    }

    QString Arquivo() const { return PastaPrograma() + "Script/Config.txt"; }
    // Reads without text translation, so CR LF pairs stay as stored. A file that cannot be opened
    // gives the same empty result as an empty one.
    static QByteArray Le(const QString& Caminho)
    {
        QFile f(Caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Puts one known line in the file, replacing what was there, so a test can tell appending from
    // overwriting. A failed assertion here leaves this helper but not the calling test.
    void EscreveAnterior()
    {
        QDir().mkpath(PastaPrograma() + "Script");
        QFile f(Arquivo());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("LINHA ANTERIOR\r\n");
    }
    // The sale screen over the rows.
    void CriaCaixa() { FCaixa = new TFCaixa; }
    // A scripted-dialogs step for the back-office export job form: what it was given and
    // what the sale screen showed meanwhile go to Exportacoes; the job does not run.
    std::function<int(QDialog&)> Registra()
    {
        // Reads FCaixa when the form opens, so CriaCaixa must have run by then. A dialog of
        // another type makes the reference cast throw.
        return [this](QDialog& D) {
            const auto& carga = dynamic_cast<const TFCargaPDV&>(D);
            Exportacoes << TExportacaoFeita{carga.NomeArquivo, carga.Tipo, FCaixa->labelMensagens->text(),
                                            FCaixa->labelMensagens->isVisibleTo(FCaixa)};
            return int(QDialog::Accepted);
        };
    }
    QList<TExportacaoFeita> Exportacoes;
};

TEST_P(ExportacaoConfiguracao, CaixaCarregaAConfiguracaoEAExportacaoAcrescentaAsLinhas)
{
    // Neither 9 matches the stored 3 and 2, so the checks below pass only if creating the screen
    // replaces both values.
    Biblioteca::gDecimaisQuantidade = 9;
    Biblioteca::gDecimaisValor = 9;
    CriaCaixa();
    EXPECT_EQ(gConfiguracao.NomeCaixa, "CAIXA 001");
    EXPECT_EQ(gConfiguracao.IdEmpresa, 3);
    // The export reaches the back office only when this is 1, so the job form expected below
    // depends on it.
    EXPECT_EQ(gConfiguracao.UsaIntegracao, 1);
    EXPECT_EQ(gConfiguracao.ResolucaoVO.ResolucaoTela, "1024x768");
    EXPECT_EQ(Biblioteca::gDecimaisQuantidade, 3);
    EXPECT_EQ(Biblioteca::gDecimaisValor, 2);

    EscreveAnterior();
    {
        TDialogosRoteiro dialogos;
        dialogos.Form(Registra(), "TFCargaPDV");
        ASSERT_TRUE(TConfiguracaoController::IntegracaoConfiguracao());
    }
    const QByteArray esperado = Le(PDV_DADOS_CORE "/configuracao/Config.txt");
    // Without this, a missing golden file would read as empty and the comparison would no longer
    // check the exported rows.
    ASSERT_FALSE(esperado.isEmpty());
    const QByteArray gravado = Le(Arquivo());
    // QFile::copy does not overwrite, so the copy of an earlier run has to go first.
    TesteAmbiente::Apaga(TesteAmbiente::PastaArtefatos() + "/Config.txt");
    QFile::copy(Arquivo(), TesteAmbiente::PastaArtefatos() + "/Config.txt");
    EXPECT_EQ(gravado, "LINHA ANTERIOR\r\n" + esperado);
    EXPECT_TRUE(gravado.contains("\r\nRESOLUCAO|E3X001D15032024140509RES2|CAIXA 001|3|2|'CAIXA 001'|'2'|'3'|"));

    // Decodes the file with an outside tool, so the encoding is checked independently of the code
    // that wrote it.
    QProcess iconv;
    iconv.start("iconv", {"-f", "CP1252", "-t", "UTF-8", Arquivo()});
    ASSERT_TRUE(iconv.waitForFinished(10000));
    EXPECT_EQ(iconv.exitCode(), 0);
    const QString texto = QString::fromUtf8(iconv.readAllStandardOutput());
    // The apostrophe in the title is doubled inside the quoted field, and the accents survive the
    // conversion from CP1252.
    EXPECT_TRUE(texto.contains(QString::fromUtf8("|'Padaria São João d''Ávila'|"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QString::fromUtf8("|'Código'|\r\n")));
    // One earlier line plus one resolution, two component positions, one printer and one
    // configuration make 6.
    EXPECT_EQ(texto.count("\r\n"), 6);

    ASSERT_EQ(Exportacoes.size(), 1);
    // The form gets the bare file name, without the Script folder.
    EXPECT_EQ(Exportacoes[0].Arquivo, "Config.txt");
    EXPECT_EQ(Exportacoes[0].Tipo, 3);
    EXPECT_EQ(Exportacoes[0].Mensagem, "Aguarde..., Exportando Dados");
    EXPECT_TRUE(Exportacoes[0].MensagemVisivel);
    EXPECT_FALSE(FCaixa->labelMensagens->isVisibleTo(FCaixa));
}

// A file that cannot be written or a table that cannot be read: the error is
// shown, the file stays as it was and nothing goes to the back office (the scripted
// dialogs allow no job form).
TEST_P(ExportacaoConfiguracao, FalhaEAvisadaENaoExporta)
{
    CriaCaixa();
    {
        QDir().mkpath(Arquivo());  // a folder where the file should be
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk);
        EXPECT_FALSE(TConfiguracaoController::IntegracaoConfiguracao());
        ASSERT_EQ(dialogos.Mostrados().size(), 1);
        EXPECT_EQ(dialogos.Mostrados()[0].Titulo, Dialogs::TituloErro);
        EXPECT_TRUE(dialogos.Mostrados()[0].Texto.startsWith("Não foi possível exportar a configuração"));
        // The folder must go, or EscreveAnterior could not open a file under the same name.
        TesteAmbiente::Apaga(Arquivo());
    }
    {
        EscreveAnterior();
        // The other three tables can still be read, so the unchanged file below shows that a
        // partly failed read leaves no partial export.
        Executa("drop table ECF_IMPRESSORA");
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk);
        EXPECT_FALSE(TConfiguracaoController::IntegracaoConfiguracao());
        EXPECT_EQ(dialogos.Mostrados().size(), 1);
        EXPECT_EQ(Le(Arquivo()), "LINHA ANTERIOR\r\n");
    }
}

TEST_P(ExportacaoConfiguracao, ExportaParaRetaguardaSoComIntegracaoEArquivo)
{
    CriaCaixa();
    EscreveAnterior();
    struct Caso {
        const char* Arquivo;
        int UsaIntegracao;
        bool Exporta;
    };
    // A named file must exist in Script, while an empty name opens the form without one. Only the
    // integration value 1 lets either through; 0 and 2 both block a file that exists.
    const Caso casos[] = {
        {"Config.txt", 1, true},
        {"", 1, true},
        {"Vendas.txt", 1, false},  // not in "Script"
        {"Config.txt", 0, false},
        {"Config.txt", 2, false},
    };
    for (const Caso& c : casos) {
        Exportacoes.clear();
        gConfiguracao.UsaIntegracao = c.UsaIntegracao;
        {
            // Each case gets its own script. Where no export is due it has no form step, so an
            // unexpected job form is not accepted.
            TDialogosRoteiro dialogos;
            if (c.Exporta)
                dialogos.Form(Registra(), "TFCargaPDV");
            FCaixa->ExportaParaRetaguarda(c.Arquivo, 7);
        }
        ASSERT_EQ(Exportacoes.size(), c.Exporta ? 1 : 0) << c.Arquivo << " " << c.UsaIntegracao;
        if (c.Exporta) {
            EXPECT_EQ(Exportacoes[0].Arquivo, c.Arquivo);
            EXPECT_EQ(Exportacoes[0].Tipo, 7);
        }
    }
    // Handing the file over leaves it in place.
    EXPECT_TRUE(QFile::exists(Arquivo()));
}

TEST_P(ExportacaoConfiguracao, CaixaNaoAbreSemConfiguracao)
{
    Executa("drop table ECF_RESOLUCAO");
    try {
        // A local object rather than FCaixa: the constructor is expected to throw, which leaves
        // nothing for TearDown to delete.
        TFCaixa caixa;
        ADD_FAILURE() << "sem exceção";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith("Ocorreu um erro ao tentar ler as configurações: ")) << e.what();
    }
}

PDV_TESTE_NOS_BANCOS(ExportacaoConfiguracao);

}  // namespace
