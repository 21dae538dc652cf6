-- The back-office users who may authorise an action at the till (USUARIO the name,
-- SENHA the password in the back office's stored form, ATIVO 'S' active), and who
-- paid an advance payment of a table and how (NOME, IDFORMA a TBFORMAPGTO.ID).
CREATE TABLE TBUSUARIOS (
  ID INTEGER NOT NULL,
  USUARIO VARCHAR(30),
  SENHA VARCHAR(30),
  ATIVO VARCHAR(1),
  PRIMARY KEY (ID)
) ENGINE=InnoDB;

ALTER TABLE TBANTECIPADO
  ADD NOME VARCHAR(70),
  ADD IDFORMA INTEGER;
