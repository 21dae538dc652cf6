#pragma once

#include <QString>

// The row of NFE_CONFIGURACAO (back office): the NF-e component's settings of the
// NFC-e screen. One member per column; ProxySenha, Senha and SenhaCertificado are
// credentials and are never logged.
struct TNfeConfiguracaoVO {
    int Id = 0;
    QString CertificaDigital;  // CERTIFICADO_DIGITAL: the signing certificate's serial number
    QString CaminhoCertificado;
    QString SenhaCertificado;
    QString FormaImpressaoDanfe;
    QString Logomarca;
    QString CaminhoSalvarXml;
    QString SalvaXml;
    int FonteAtt = 0;
    int FonteOutrosCampos = 0;
    int FonteRazaoSocial = 0;
    QString ImprimirDetalheEspecifico;
    QString UfWebservice;
    QString Ambiente;
    QString NomeHost;
    int Porta = 0;
    QString Usuario;
    QString Senha;
    QString Assunto;
    QString AutenticaSsl;
    QString ProxyHost;
    QString ProxyPorta;
    QString ProxyUser;
    QString ProxySenha;
    QString ImprimirUsuarioRodape;
    QString TextoEmail;
    QString IDTOKEN;
    QString TOKEN;
};
