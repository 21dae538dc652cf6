#pragma once

#include <QString>

// Look of the sale screen for one screen resolution: a row of ECF_RESOLUCAO.
struct TResolucaoVO {
    int Id = 0;                            // ID
    QString ResolucaoTela;                 // RESOLUCAO_TELA
    int Largura = 0;                       // LARGURA
    int Altura = 0;                        // ALTURA
    QString ImagemTela;                    // IMAGEM_TELA
    QString ImagemMenuP;                   // IMAGEM_MENUP
    QString ImagemMenu;                    // IMAGEM_MENU
    QString ImagemSubMenu;                 // IMAGEM_SUBMENU
    QString HotTrackColor;                 // HOTTRACK_COLOR
    QString ItemStyleFontName;             // ITEM_STYLE_FONT_NAME
    QString ItemStyleFontColor;            // ITEM_STYLE_FONT_COLOR
    QString ItemSelStyleColor;             // ITEM_SEL_STYLE_COLOR
    QString LabelTotalGeralFontColor;      // LABEL_TOTAL_GERAL_FONT_COLOR
    QString ItemStyleFontStyle;            // ITEM_STYLE_FONT_STYLE
    QString EditColor;                     // EDITS_COLOR
    QString EditFontColor;                 // EDITS_FONT_COLOR
    QString EditDisabledColor;             // EDITS_DISABLED_COLOR
    QString EditFontName;                  // EDITS_FONT_NAME
    QString EditFontStyle;                 // EDITS_FONT_STYLE
};

// Position, size, font size and caption of one named control of the sale screen
// for one resolution: a row of ECF_POSICAO_COMPONENTES.
struct TPosicaoComponentesVO {
    int Id = 0;                  // ID
    int IdResolucao = 0;         // ID_ECF_RESOLUCAO
    QString NomeComponente;      // NOME
    int Altura = 0;              // ALTURA
    int Largura = 0;             // LARGURA
    int Topo = 0;                // TOPO
    int Esquerda = 0;            // ESQUERDA
    int TamanhoFonte = 0;        // TAMANHO_FONTE
    QString TextoComponente;     // TEXTO
};

// The terminal's configuration: its ECF_CONFIGURACAO row joined with its
// resolution and fiscal printer, with the three packed texts unpacked
// (TConfiguracaoController::PegaConfiguracao). The sale screen keeps it in
// gConfiguracao (Globais.h). Owns its resolution.
struct TConfiguracaoVO {
    int Id = 0;
    int IdImpressora = 0;
    int IdResolucao = 0;
    int IdCaixa = 0;
    int IdEmpresa = 0;
    QString MensagemCupom;
    QString PortaECF;
    QString IpServidor;
    QString IpSitef;
    QString TipoTEF;
    QString TituloTelaCaixa;
    QString CaminhoImagensProdutos;
    QString CaminhoImagensMarketing;
    QString CaminhoImagensLayout;
    QString CorJanelasInternas;
    QString MarketingAtivo;
    int CFOPECF = 0;
    int CFOPNF2 = 0;
    int TimeOutECF = 0;
    int IntervaloECF = 0;
    QString DescricaoSuprimento;
    QString DescricaoSangria;
    int TEFTipoGP = 0;
    int TEFTempoEspera = 0;
    int TEFEsperaSTS = 0;
    int TEFNumeroVias = 0;
    int DecimaisQuantidade = 0;
    int DecimaisValor = 0;
    int BitsPorSegundo = 0;
    int QuantidadeMaximaCartoes = 0;
    QString PesquisaParte;
    QString ConfiguracaoBalanca;   // packed, 10 fields
    QString ParametrosDiversos;    // packed, 22 fields
    int UltimaExclusao = 0;
    QString Laudo;
    QString IndiceGerencial;       // packed, 6 fields
    QString DataAtualizacaoEstoque;
    QString HoraAtualizacaoEstoque;
    QString Sincronizado;
    TResolucaoVO ResolucaoVO;
    QString ModeloImpressora;
    QString NomeCaixa;
    // From CONFIGURACAO_BALANCA.
    QString BalancaIdentificadorBalanca;
    int BalancaModelo = 0;
    int BalancaHandShaking = 0;
    int BalancaParity = 0;
    int BalancaStopBits = 0;
    int BalancaDataBits = 0;
    int BalancaBaudRate = 0;
    QString BalancaPortaSerial;
    int BalancaTimeOut = 0;
    QString BalancaTipoConfiguracaoBalanca;
    // From PARAMETROS_DIVERSOS.
    int PedeCPFCupom = 0;
    int UsaIntegracao = 0;
    int TimerIntegracao = 0;
    int GavetaDinheiro = 0;
    int SinalInvertido = 0;
    int QtdeMaximaParcelas = 0;
    int ImprimeParcelas = 0;
    int TecladoReduzido = 0;
    // From INDICE_GERENCIAL.
    int GerencialX = 0;
    int MeiosDePagamento = 0;
    int DavEmitidos = 0;
    int IdentificacaoPaf = 0;
    int ParametrosDeConfiguracao = 0;
    int Relatorio = 0;
    // From PARAMETROS_DIVERSOS: the serial barcode reader and manual invoices.
    int UsaLeitorSerial = 0;
    QString PortaLeitorSerial;
    QString BaudLeitorSerial;
    QString SufixoLeitorSerial;
    QString IntervaloLeitorSerial;
    QString DataLeitorSerial;
    int ParidadeLeitorSerial = 0;
    int HardFlowLeitorSerial = 0;
    int SoftFlowLeitorSerial = 0;
    int HandShakeLeitorSerial = 0;
    int StopLeitorSerial = 0;
    int FilaLeitorSerial = 0;
    int ExcluiSufixoLeitorSerial = 0;
    int LancamentoNotasManuais = 0;
    QString NumSerieECF;
    int Increment = 0;
    int RamoEmpresa = 0;
    QString DAV_ECF;
    QString VENDA_ESTOQUE_ZERADO;
    QString RZAUTOMATICAMENTE;
    QString TOUCH;
    QString MODO_FACIL;
    QString DESABILITA_LOGIN;
    QString DESABILITA_LOGINGS;
    QString SS;
    QString ARREDONDAQTDE;
};
