/*
 * Loads the NF-e settings from the back office connection into one value object. The first row by
 * ID is copied and its columns are looked up by name. An empty table and a failed read both give
 * an empty optional, so a caller cannot tell them apart by the result.
 */
#include "NfeConfiguracaoController.h"

#include "ConsultaBanco.h"

#include <QLoggingCategory>
#include <QSqlQuery>
#include <QSqlRecord>

using ConsultaBanco::Texto;

namespace {
Q_LOGGING_CATEGORY(lcNfeConfiguracao, "pdv.nfeconfiguracao")
}

std::optional<TNfeConfiguracaoVO> TNfeConfiguracaoController::PegaConfiguracao()
{
    return ConsultaBanco::NuloEmErro(lcNfeConfiguracao, "PegaConfiguracao", []() -> std::optional<TNfeConfiguracaoVO> {
        QSqlQuery q(ConsultaBanco::Balcao());
        ConsultaBanco::Executa(q, QStringLiteral("select * from NFE_CONFIGURACAO order by ID"));
        if (!q.next())
            return std::nullopt;
        // With "select *" the column order is the table's own, so the values are fetched by name
        // through this copy of the current row. A misspelt name does not raise: the record yields
        // an invalid value, which i turns into 0.
        const QSqlRecord r = q.record();
        const auto t = [&](const char* Coluna) { return Texto(r.value(QLatin1String(Coluna))); };
        const auto i = [&](const char* Coluna) { return r.value(QLatin1String(Coluna)).toInt(); };
        TNfeConfiguracaoVO c;
        c.Id = i("ID");
        // Member and column names differ here and in FormaImpressaoDanfe, so neither can be
        // derived from the other.
        c.CertificaDigital = t("CERTIFICADO_DIGITAL");
        c.CaminhoCertificado = t("CAMINHO_CERTIFICADO");
        c.SenhaCertificado = t("SENHA_CERTIFICADO");
        c.FormaImpressaoDanfe = t("FORMATO_IMPRESSAO_DANFE");
        c.Logomarca = t("LOGOMARCA");
        c.CaminhoSalvarXml = t("CAMINHO_SALVAR_XML");
        c.SalvaXml = t("SALVA_XML");
        c.FonteAtt = i("FONTE_ATT");
        c.FonteOutrosCampos = i("FONTE_OUTROS_CAMPOS");
        c.FonteRazaoSocial = i("FONTE_RAZAO_SOCIAL");
        c.ImprimirDetalheEspecifico = t("IMPRIMIR_DETALHE_ESPECIFICO");
        c.UfWebservice = t("UF_WEBSERVICE");
        c.Ambiente = t("AMBIENTE");
        c.NomeHost = t("NOME_HOST");
        // A number, while PROXY_PORTA below is kept as text.
        c.Porta = i("PORTA");
        c.Usuario = t("USUARIO");
        c.Senha = t("SENHA");
        c.Assunto = t("ASSUNTO");
        c.AutenticaSsl = t("AUTENTICA_SSL");
        c.ProxyHost = t("PROXY_HOST");
        c.ProxyPorta = t("PROXY_PORTA");
        c.ProxyUser = t("PROXY_USER");
        c.ProxySenha = t("PROXY_SENHA");
        c.ImprimirUsuarioRodape = t("IMPRIMIR_USUARIO_RODAPE");
        c.TextoEmail = t("TEXTO_EMAIL");
        c.IDTOKEN = t("IDTOKEN");
        c.TOKEN = t("TOKEN");
        return c;
    });
}
