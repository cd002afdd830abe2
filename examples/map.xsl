<?xml version="1.0" encoding="UTF-8"?>
<!-- The approval map as a page of its own: the map's HTML, kept in the document as text, in a frame
     with the comment field its script fills. What the tour writes to a file. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8"/>
  <xsl:template match="/map">
    <html>
      <body style="font-family: sans-serif">
        <h1>Approval map of <xsl:value-of select="@name"/></h1>
        <form name="frmMainform"><textarea name="comment" rows="6" cols="60"></textarea></form>
        <xsl:value-of select="html" disable-output-escaping="yes"/>
      </body>
    </html>
  </xsl:template>
</xsl:stylesheet>
