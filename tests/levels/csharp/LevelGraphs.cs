// Reference writer and reader of level files, built on the runtime's own
// BinaryFormatter. The level tests compile it several times with different
// declarations of the level classes (-define:STRUCT_V2, SWAPPED, EXTRA) and
// check our reader and writer against what it produces and accepts.
//
// Levels travel as text, one line each, coordinates as float bit patterns:
//   row -1 0 3      a row of colour numbers ("row" alone: an empty row)
//   nullrow         a null row
//   pos 3fc00000 40000000
//   nullpos         a null position
//   end             closes one level (output of read)
//
//   LevelGraphs.exe write [untyped] IN.txt OUT.bin [IN.txt OUT.bin ...]
//   LevelGraphs.exe read FILE...        prints each level, or "error <message>"
//   LevelGraphs.exe bench FILE N        deserialises FILE N times, prints ns per call
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Globalization;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters;
using System.Runtime.Serialization.Formatters.Binary;

public class Game {
  public enum BallColor {
    Null = -1, Red = 0, Orange = 1, Yellow = 2, Blue = 3, Cornflower = 4, DarkGreen = 5,
    Green = 6, Pink = 7, Magenta = 8, Purple = 9, LightGrey = 10, DarkGrey = 11,
  }

#if STRUCT_V2
  [Serializable] public struct V2 {
    public float x;
    public float y;
    public V2(float x, float y) { this.x = x; this.y = y; }
  }
#elif SWAPPED
  [Serializable] public class V2 {
    public float y;
    public float x;
    public V2(float x, float y) { this.x = x; this.y = y; }
  }
#elif EXTRA
  [Serializable] public class V2 {
    public float x;
    public float y;
    public double z = 5.5;
    public string label = "post";
    public V2(float x, float y) { this.x = x; this.y = y; }
  }
#else
  [Serializable] public class V2 {
    public float x;
    public float y;
    public V2(float x, float y) { this.x = x; this.y = y; }
  }
#endif

#if SWAPPED
  [Serializable] public class Data {
    public V2[] vialPositions;
    public BallColor[][] vialContents;
  }
#elif EXTRA
  [Serializable] public class Data {
    public int version = 7;
    public BallColor[][] vialContents;
    public string note = "extra members are ignored";
    public V2[] vialPositions;
    public int[] counts = new int[] { 1, 2, 3 };
    public object boxed = 2.5;
    public V2 spare = MakeSpare();
    public DateTime stamp = new DateTime(2020, 1, 2, 3, 4, 5, DateTimeKind.Utc);
    public decimal price = 12.5m;
    public char mark = '\u00e9';
    static V2 MakeSpare() { return new V2(9, 9); }
  }
#else
  [Serializable] public class Data {
    public BallColor[][] vialContents;
    public V2[] vialPositions;
  }
#endif
}

// Reads files whatever library name they were written with.
class AnyLibraryBinder : SerializationBinder {
  public override Type BindToType(string assemblyName, string typeName) {
    Type t = typeof(Game).Assembly.GetType(typeName);
    return t ?? Type.GetType(typeName + ", " + assemblyName);
  }
}

static class LevelGraphs {
  static float Bits(string hex) {
    return BitConverter.ToSingle(BitConverter.GetBytes(uint.Parse(hex, NumberStyles.HexNumber)), 0);
  }

  static string Hex(float f) {
    return BitConverter.ToUInt32(BitConverter.GetBytes(f), 0).ToString("x8");
  }

  static Game.Data Parse(string path) {
    var rows = new List<Game.BallColor[]>();
#if STRUCT_V2
    var positions = new List<Game.V2>();
#else
    var positions = new List<Game.V2>();
#endif
    foreach (string raw in File.ReadAllLines(path)) {
      string[] w = raw.Split(new[] { ' ' }, StringSplitOptions.RemoveEmptyEntries);
      if (w.Length == 0) continue;
      switch (w[0]) {
        case "row":
          var row = new Game.BallColor[w.Length - 1];
          for (int i = 1; i < w.Length; ++i) row[i - 1] = (Game.BallColor)int.Parse(w[i], CultureInfo.InvariantCulture);
          rows.Add(row);
          break;
        case "nullrow": rows.Add(null); break;
        case "pos": positions.Add(new Game.V2(Bits(w[1]), Bits(w[2]))); break;
#if STRUCT_V2
        case "nullpos": throw new Exception("a struct position cannot be null");
#else
        case "nullpos": positions.Add(null); break;
#endif
        default: throw new Exception("bad line: " + raw);
      }
    }
    var d = new Game.Data();
    d.vialContents = rows.ToArray();
    d.vialPositions = positions.ToArray();
    return d;
  }

  static void Print(Game.Data d) {
    foreach (var row in d.vialContents) {
      if (row == null) { Console.WriteLine("nullrow"); continue; }
      var line = "row";
      foreach (var c in row) line += " " + ((int)c).ToString(CultureInfo.InvariantCulture);
      Console.WriteLine(line);
    }
    foreach (var p in d.vialPositions) {
#if !STRUCT_V2
      if (p == null) { Console.WriteLine("nullpos"); continue; }
#endif
      Console.WriteLine("pos " + Hex(p.x) + " " + Hex(p.y));
    }
    Console.WriteLine("end");
  }

  static BinaryFormatter Formatter(bool untyped) {
    var f = new BinaryFormatter();
    f.Binder = new AnyLibraryBinder();
    if (untyped) f.TypeFormat = FormatterTypeStyle.TypesWhenNeeded;
    return f;
  }

  static int Main(string[] args) {
    if (args.Length >= 1 && args[0] == "write") {
      int i = 1;
      bool untyped = args.Length > 1 && args[1] == "untyped";
      if (untyped) ++i;
      for (; i + 1 < args.Length; i += 2) {
        using (var s = File.Create(args[i + 1])) Formatter(untyped).Serialize(s, Parse(args[i]));
      }
      return 0;
    }
    if (args.Length >= 1 && args[0] == "read") {
      for (int i = 1; i < args.Length; ++i) {
        try {
          using (var s = File.OpenRead(args[i])) Print((Game.Data)Formatter(false).Deserialize(s));
        } catch (Exception e) {
          Console.WriteLine("error " + e.GetType().Name + ": " + e.Message.Replace('\n', ' '));
          Console.WriteLine("end");
        }
      }
      return 0;
    }
    if (args.Length == 3 && args[0] == "bench") {
      byte[] bytes = File.ReadAllBytes(args[1]);
      int n = int.Parse(args[2], CultureInfo.InvariantCulture);
      var f = Formatter(false);
      for (int i = 0; i < Math.Min(n, 1000); ++i) f.Deserialize(new MemoryStream(bytes));  // warm-up
      var clock = Stopwatch.StartNew();
      int posts = 0;
      for (int i = 0; i < n; ++i) posts += ((Game.Data)f.Deserialize(new MemoryStream(bytes))).vialContents.Length;
      clock.Stop();
      double ns = clock.Elapsed.TotalMilliseconds * 1e6 / n;
      Console.WriteLine(ns.ToString("F0", CultureInfo.InvariantCulture) + " ns per file (" + posts / n + " posts)");
      return 0;
    }
    Console.Error.WriteLine("usage: LevelGraphs.exe write [untyped] IN OUT... | read FILE... | bench FILE N");
    return 2;
  }
}
