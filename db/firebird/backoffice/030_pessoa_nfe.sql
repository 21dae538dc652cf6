-- People of the back office (customers among them), their addresses, and the
-- electronic invoices' headers, read for the participants of the SPED file.

-- TIPO 'F' or 'J'.
CREATE TABLE pessoa (
  id INTEGER NOT NULL,
  nome VARCHAR(150),
  rg VARCHAR(20),
  orgao_rg VARCHAR(20),
  cpf_cnpj VARCHAR(18),
  tipo VARCHAR(1),
  inscricao_estadual VARCHAR(30),
  inscricao_municipal VARCHAR(30),
  data_cadastro DATE,
  PRIMARY KEY (id)
);

-- Addresses of a person (id_pessoa).
CREATE TABLE pessoa_endereco (
  id INTEGER NOT NULL,
  id_pessoa INTEGER,
  codigo_ibge_cidade INTEGER,
  cep VARCHAR(9),
  logradouro VARCHAR(250),
  numero VARCHAR(10),
  cidade VARCHAR(100),
  complemento VARCHAR(100),
  bairro VARCHAR(100),
  uf VARCHAR(2),
  PRIMARY KEY (id)
);

-- Electronic invoices: the customer (a pessoa id) and the day of issue.
CREATE TABLE nfe_cabecalho (
  id INTEGER NOT NULL,
  id_cliente INTEGER,
  data_emissao DATE,
  PRIMARY KEY (id)
);
